#include "platform/host/touch_script.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/input/input.h"

namespace ph {
namespace {
using Op = ScriptCommand::Op;

std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

bool number(const std::string& w, float& out) {
  char* end = nullptr;
  const double v = std::strtod(w.c_str(), &end);
  if (end == w.c_str() || *end != '\0' || !std::isfinite(v)) return false;
  out = float(v);
  return true;
}

bool safeName(const std::string& n) {
  if (n.empty() || n == "." || n == "..") return false;
  for (char c : n)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
  return true;
}

// What each finger command takes: the numbers after it.
struct Form {
  const char* name;
  Op op;
  int count;
  const char* usage;
};
constexpr Form kFingerForms[] = {
    {"down", Op::Down, 2, "x y"}, {"move", Op::Move, 2, "x y"}, {"drag", Op::Drag, 5, "x0 y0 x1 y1 seconds"},
    {"up", Op::Up, 0, ""},        {"tap", Op::Tap, 2, "x y"},
};
}  // namespace

std::string parseTouchScript(const std::string& text, const std::string& file, TouchScript& out) {
  out.file = file;
  out.commands.clear();
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    lineNo++;
    if (const auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    auto w = words(raw);
    if (w.empty()) continue;
    const std::string at = file + ":" + std::to_string(lineNo) + ": ";
    ScriptCommand c;
    c.line = lineNo;
    std::size_t first = 0;
    std::string name = w[0];
    if (name == "finger") {
      if (w.size() < 3) return at + "finger: expected \"finger N down|move|drag|up|tap ...\"";
      float n = 0;
      if (!number(w[1], n) || n != std::floor(n) || n < 0 || n >= kMaxFingers)
        return at + "finger: \"" + w[1] + "\" is not a finger number (0 to " + std::to_string(kMaxFingers - 1) + ")";
      c.finger = int(n);
      first = 2;
      name = w[2];
    }
    const std::size_t nargs = w.size() - first - 1;
    auto numbers = [&](std::size_t count, const char* usage) -> std::string {
      if (nargs != count)
        return at + name + ": expected " + std::to_string(count) + " numbers (" + usage + "), got " +
               std::to_string(nargs);
      for (std::size_t i = 0; i < count; ++i) {
        float v = 0;
        if (!number(w[first + 1 + i], v)) return at + name + ": \"" + w[first + 1 + i] + "\" is not a number";
        c.args.push_back(v);
      }
      return {};
    };
    const Form* form = nullptr;
    for (const Form& f : kFingerForms)
      if (name == f.name) form = &f;
    if (form) {
      c.op = form->op;
      if (form->count == 0 && nargs != 0) return at + name + ": takes no values";
      if (std::string e = numbers(std::size_t(form->count), form->usage); !e.empty()) return e;
      if (c.op == Op::Drag && c.args[4] < 0) return at + "drag: a time cannot be negative";
    } else if (first != 0) {
      return at + "finger: unknown finger command \"" + name + "\" (down, move, drag, up or tap)";
    } else if (name == "wait") {
      c.op = Op::Wait;
      if (std::string e = numbers(1, "seconds"); !e.empty()) return e;
      if (c.args[0] < 0) return at + "wait: a time cannot be negative";
    } else if (name == "frames") {
      c.op = Op::Frames;
      if (std::string e = numbers(1, "count"); !e.empty()) return e;
      if (c.args[0] < 0 || c.args[0] != std::floor(c.args[0]))
        return at + "frames: expected a whole count of 0 or more";
    } else if (name == "key") {
      c.op = Op::Key;
      if (nargs != 1) return at + "key: expected one key name (escape, r or space)";
      if (!keyFromName(w[1])) return at + "key: unknown key \"" + w[1] + "\" (escape, r or space)";
      c.text = w[1];
    } else if (name == "pause" || name == "resume") {
      c.op = name == "pause" ? Op::Pause : Op::Resume;
      if (nargs != 0) return at + name + ": takes no values";
    } else if (name == "shot" || name == "dump") {
      c.op = name == "shot" ? Op::Shot : Op::Dump;
      if (nargs != 1) return at + name + ": expected one name";
      if (!safeName(w[1])) return at + name + ": \"" + w[1] + "\" is not a plain file name (letters, digits, _ - .)";
      c.text = w[1];
    } else {
      return at + "unknown command \"" + name + "\"";
    }
    out.commands.push_back(std::move(c));
  }
  return {};
}

std::string loadTouchScript(const std::string& path, TouchScript& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return path + ": cannot be read (no such file?)";
  std::stringstream buf;
  buf << in.rdbuf();
  return parseTouchScript(buf.str(), path, out);
}

}  // namespace ph
