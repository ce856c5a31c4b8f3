/*
 * Turns the text of a touch script into a list of checked commands, one for each line that holds
 * any words. A line loses its # comment, is split at white space, and has its values read as
 * doubles, tested against the limits and only then stored as floats. Parsing ends at the first
 * mistake and returns it as text with the file and line, while an empty text means the whole
 * script was accepted. The player relies on these checks, for instance when it looks up a key
 * name.
 */
#include "platform/host/touch_script.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/core/files.h"
#include "platform/input/input.h"

namespace ph {
namespace {
using Op = ScriptCommand::Op;

// White space includes the carriage return, so a script with Windows line ends reads the same.
std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// The finite test turns away a text such as 1e999, which has a valid form but reads as infinity.
bool number(const std::string& w, double& out) { return parseDecimal(w, out) && std::isfinite(out); }

// The name becomes part of a file path, so slashes are refused, as are the two names that stand
// for folders.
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
// A stream prints short forms for messages: 1920 rather than 1920.000000, and 0.0166667 for a
// sixtieth.
std::string num(double v) {
  std::ostringstream o;
  o << v;
  return o.str();
}
}  // namespace

// Part of a frame counts as a whole one: 0.51 s at 1/60 is 30.6 frames and gives 31. The result
// stays a double, so a huge time can be compared with kMaxFrames before it is made an int. dt must
// be above 0.
double framesFor(double seconds, double dt) {
  // A small tolerance, so 0.5 s at 1/60 is 30 frames, not 31.
  return seconds <= 0 ? 0.0 : std::ceil(seconds / dt - 1e-4);
}

// Checks the form by hand before converting, since strtod alone would also take hexadecimal, "nan"
// and "inf". ".5", "5." and "-2e3" pass, while ".", "1e" and an empty text fail. `out` is left
// alone on failure.
bool parseDecimal(std::string_view t, double& out) {
  std::size_t i = 0;
  auto digits = [&] {
    const std::size_t from = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') i++;
    return i - from;
  };
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) i++;
  // Digits on both sides of the point are added up, so either side may be empty but not both.
  std::size_t mantissa = digits();
  if (i < t.size() && t[i] == '.') {
    i++;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    i++;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) i++;
    if (digits() == 0) return false;
  }
  // Anything left over, such as the "px" of "12px", makes the whole word fail.
  if (i != t.size()) return false;
  // Only decimal forms reach strtod (the program keeps the C locale): beyond a double's range it
  // gives infinity, which callers reject with their range.
  out = std::strtod(std::string(t).c_str(), nullptr);
  return true;
}

// After an error `out` still holds the commands of the earlier lines, so the returned text has to
// be looked at before playing it.
std::string parseTouchScript(const std::string& text, const std::string& file, TouchScript& out,
                             const ScriptLimits& limits) {
  out.file = file;
  out.commands.clear();
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    // Blank and comment lines are counted too, so the number in a message matches the file.
    lineNo++;
    if (const auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    auto w = words(raw);
    if (w.empty()) continue;
    const std::string at = file + ":" + std::to_string(lineNo) + ": ";
    ScriptCommand c;
    c.line = lineNo;
    // Place of the command word: 0 on a plain line, 2 after "finger N". The values start one word
    // later.
    std::size_t first = 0;
    std::string name = w[0];
    if (name == "finger") {
      if (w.size() < 3) return at + "finger: expected \"finger N down|move|drag|up|tap ...\"";
      double n = 0;
      // Tested while still a double, so a fraction or a huge value is refused before the cast.
      // "1.0" passes as finger 1.
      if (!number(w[1], n) || n != std::floor(n) || n < 0 || n >= kMaxFingers)
        return at + "finger: \"" + w[1] + "\" is not a finger number (0 to " + std::to_string(kMaxFingers - 1) + ")";
      c.finger = int(n);
      first = 2;
      name = w[2];
    }
    // There is at least one word past `first`, so this cannot wrap below zero: "finger 1 move 10
    // 20" has 5 words and gives 5 - 2 - 1 = 2.
    const std::size_t nargs = w.size() - first - 1;
    // The values after the command, checked as doubles before they are narrowed to floats.
    std::vector<double> v;
    // Fills v, so it has to succeed before positions() or any test of v[0] or v[4].
    auto numbers = [&](std::size_t count, const char* usage) -> std::string {
      if (nargs != count)
        return at + name + ": expected " + std::to_string(count) + " numbers (" + usage + "), got " +
               std::to_string(nargs);
      for (std::size_t i = 0; i < count; ++i) {
        double x = 0;
        if (!number(w[first + 1 + i], x)) return at + name + ": \"" + w[first + 1 + i] + "\" is not a number";
        v.push_back(x);
      }
      return {};
    };
    // Positions come in x y pairs, from the first value on.
    auto positions = [&](std::size_t count) -> std::string {
      for (std::size_t i = 0; i < count; ++i) {
        const double size = i % 2 == 0 ? limits.screenWidth : limits.screenHeight;
        // One screen size of room is left on either side: with a width of 1920, x may run from
        // -1920 to 3840.
        if (v[i] < -size || v[i] > 2 * size)
          return at + name + ": " + (i % 2 == 0 ? "x" : "y") + " " + w[first + 1 + i] + " is off the screen's range (" +
                 num(-size) + " to " + num(2 * size) + ")";
      }
      return {};
    };
    // `what` as written: a count of frames, or a time run at the frame time.
    auto frameCount = [&](double frames, const std::string& what, bool timed) -> std::string {
      if (frames <= kMaxFrames) return {};
      return at + name + ": " + what + " is more than " + std::to_string(kMaxFrames) + " frames" +
             (timed ? " at " + num(limits.dt) + " s a frame" : "");
    };
    const Form* form = nullptr;
    for (const Form& f : kFingerForms)
      if (name == f.name) form = &f;
    if (form) {
      c.op = form->op;
      if (form->count == 0 && nargs != 0) return at + name + ": takes no values";
      if (std::string e = numbers(std::size_t(form->count), form->usage); !e.empty()) return e;
      // The fifth value of a drag is its time, so only the first four are tested as positions.
      if (std::string e = positions(c.op == Op::Drag ? 4 : v.size()); !e.empty()) return e;
      if (c.op == Op::Drag) {
        if (v[4] < 0) return at + "drag: a time cannot be negative";
        if (std::string e = frameCount(framesFor(v[4], limits.dt), w[first + 5] + " s", true); !e.empty()) return e;
      }
    } else if (first != 0) {
      // Reached by a line such as "finger 0 wait 1": after a finger number only the commands of
      // the table are taken.
      return at + "finger: unknown finger command \"" + name + "\" (down, move, drag, up or tap)";
    } else if (name == "wait") {
      c.op = Op::Wait;
      if (std::string e = numbers(1, "seconds"); !e.empty()) return e;
      if (v[0] < 0) return at + "wait: a time cannot be negative";
      if (std::string e = frameCount(framesFor(v[0], limits.dt), w[1] + " s", true); !e.empty()) return e;
    } else if (name == "frames") {
      c.op = Op::Frames;
      if (std::string e = numbers(1, "count"); !e.empty()) return e;
      // Refuses 2.5 and -1, which the cast to int below would otherwise cut or pass on.
      if (v[0] < 0 || v[0] != std::floor(v[0])) return at + "frames: expected a whole count of 0 or more";
      if (std::string e = frameCount(v[0], w[1], false); !e.empty()) return e;
      c.count = int(v[0]);
    } else if (name == "key") {
      c.op = Op::Key;
      if (nargs != 1) return at + "key: expected one key name (escape, r or space)";
      // The same lookup the player makes, so a name accepted here gives a key there.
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
    // The order of the line is kept, and the player reads by it: a drag has its start in 0 and 1,
    // its end in 2 and 3 and its time in 4.
    for (double x : v) c.args.push_back(float(x));
    out.commands.push_back(std::move(c));
  }
  return {};
}

std::string loadTouchScript(const std::string& path, TouchScript& out, const ScriptLimits& limits) {
  // A folder opens as a stream on some systems and reads as empty: a script that runs nothing.
  const files::Kind kind = files::kind(path);
  if (kind == files::Kind::Folder) return path + ": is a folder, not a touch script";
  if (kind == files::Kind::None) return path + ": cannot be read (no such file?)";
  std::string text;
  // The path can exist and still not open, so this is reported apart from a missing file.
  if (!files::read(path, text)) return path + ": cannot be read";
  // The path also serves as the file name in the parser's messages and, later, in the player's.
  return parseTouchScript(text, path, out, limits);
}

}  // namespace ph
