/*
 * Builds one JSON tree of the running engine and prints it in a stable, readable form. dumpState
 * fills the tree section by section: time and scene, the live objects with their components, the
 * statics, what each system adds, then the log; a last pass rounds the numbers. writeJson is a
 * separate step for the caller: it copies the tree into an insertion-ordered one, sorts the dump's
 * own levels by rank, prints that to text and writes the file. Object dumpers must be registered
 * before dumpState runs to show in its result.
 */
#include "platform/core/dump.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>

#include "platform/core/codec.h"
#include "platform/core/engine.h"
#include "platform/core/files.h"
#include "platform/core/loader.h"
#include "platform/core/log.h"
#include "platform/core/statics.h"

namespace ph {
namespace {
// Built on the first call, so a dumper can be registered during the static initialisation of
// another file, whatever the order. The map is sorted by name, which fixes the order the dumpers
// run in.
std::map<std::string, ObjectDumper>& dumpers() {
  static std::map<std::string, ObjectDumper> d;
  return d;
}

class DumpWriter final : public WriteContext {
 public:
  std::string pathOf(const SceneObject& object) const override { return objectPath(object); }
};

Json vec(const glm::vec3& v) { return Json::array({v.x, v.y, v.z}); }

// Float noise (0.30000001, -0.0, 1e-9) would make equal states look different.
void roundNumbers(Json& j) {
  if (j.is_number_float()) {
    // Five decimals are kept: 0.30000001 becomes 30000.001, rounds to 30000 and ends as 0.3, while
    // 1e-9 ends as 0.
    double v = std::round(j.get<double>() * 1e5) / 1e5;
    if (v == 0.0) v = 0.0;  // no "-0.0"
    // Whole numbers become integers, so 2.0 prints as 2. The 1e15 bound keeps the cast within 64
    // bits; infinity fails it and NaN fails the equality, so both stay floating point.
    if (v == std::floor(v) && std::abs(v) < 1e15)
      j = static_cast<std::int64_t>(v);
    else
      j = v;
  } else if (j.is_structured()) {
    for (auto& e : j) roundNumbers(e);
  }
}
}  // namespace

void addObjectDumper(const std::string& name, ObjectDumper dumper) { dumpers()[name] = std::move(dumper); }

Json dumpState(const Engine& engineIn) {
  Engine& engine = const_cast<Engine&>(engineIn);  // reading only; the accessors are not const
  DumpWriter ctx;
  const Time& t = engine.time();
  Json root = Json::object();
  root["frame"] = t.frameCount;
  root["time"] = t.time;
  root["realtime"] = t.realtime;
  root["timeScale"] = t.timeScale;
  root["scene"] = {{"index", engine.currentScene().index}, {"name", engine.currentScene().name}};
  Json objects = Json::array();
  const auto& layers = engine.project().physicsLayers;
  walkObjects(engine.roots(), [&](SceneObject& o, const std::string& path) {
    // Engine::destroy marks a whole hierarchy at once but frees it later, so marked objects can
    // still be met here.
    if (o.destroyed()) return;
    const Transform& tr = o.transform();
    Json e = Json::object();
    e["path"] = path;
    e["active"] = o.activeInHierarchy();
    e["activeSelf"] = o.activeSelf();
    e["position"] = vec(tr.position());
    e["localPosition"] = vec(tr.localPosition());
    e["rotation"] = vec(tr.eulerAngles());
    e["scale"] = vec(tr.localScale());
    e["tag"] = o.tag();
    e["layer"] =
        o.layer() >= 0 && o.layer() < int(layers.size()) ? Json(layers[std::size_t(o.layer())]) : Json(o.layer());
    // Dumpers get the entry with its placement filled in and can replace those keys; "components"
    // is set afterwards, so a value of theirs under that key would be lost.
    for (const auto& [name, d] : dumpers()) d(o, e, ctx);
    Json comps = Json::object();
    std::map<std::string, int> seen;
    for (const auto& c : o.components()) {
      if (c->destroyed()) continue;
      const std::string& cls = c->classInfo().name;
      // Counts the components of one class: three of class Door give the keys Door, Door[1] and
      // Door[2]. Destroyed ones are skipped above and take no number.
      const int k = seen[cls]++;
      Json fields = componentFields(*c, ctx);
      fields["enabled"] = c->enabled();
      comps[k == 0 ? cls : cls + "[" + std::to_string(k) + "]"] = std::move(fields);
    }
    e["components"] = std::move(comps);
    objects.push_back(std::move(e));
  });
  root["objects"] = std::move(objects);
  root["statics"] = Statics::dump(ctx);
  root["store"] = Json::object();
  root["audio"] = Json::object();
  // With no ad service (headless runs, tests) the section still has its documented form.
  root["ads"] = {{"banner", "none"}, {"events", Json::array()}};
  // Systems run after the default sections are in place, so they can fill or replace them, and
  // before the rounding, which then covers their numbers too.
  for (const auto& s : engine.systems()) s->dumpState(root, ctx);
  Json lines = Json::array();
  for (const auto& l : log::captured())
    lines.push_back({{"frame", l.frame}, {"level", log::levelName(l.level)}, {"text", l.text}});
  root["log"] = std::move(lines);
  roundNumbers(root);
  return root;
}

namespace {
// A dump reads top-down: time and scene first, objects with their path first, the log last.
int keyRank(const std::string& key) {
  static const char* const order[] = {"frame",  "time",       "realtime", "timeScale",     "scene",    "path",
                                      "active", "activeSelf", "position", "localPosition", "rotation", "scale",
                                      "tag",    "layer",      "sprites",  "components",    "objects",  "statics",
                                      "store",  "audio",      "ads"};
  for (int i = 0; i < int(std::size(order)); ++i)
    if (key == order[i]) return i;
  // A key not listed ranks 500, after "ads" at 20 and before "log" at 1000.
  return key == "log" ? 1000 : 500;
}

// A plain value as it is: texts keep their bytes, valid or not, until print() writes them.
nlohmann::ordered_json plain(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return nullptr;
    case Json::value_t::boolean: return j.get<bool>();
    case Json::value_t::number_integer: return j.get<std::int64_t>();
    case Json::value_t::number_unsigned: return j.get<std::uint64_t>();
    case Json::value_t::number_float: return j.get<double>();
    case Json::value_t::string: return j.get<std::string>();
    default: return nlohmann::ordered_json::parse(j.dump(-1, ' ', false, Json::error_handler_t::replace));
  }
}

// Json keeps its keys sorted by name while ordered_json keeps insertion order, so the wanted order
// is made by inserting sorted keys. `reorder` passes through arrays unchanged, and through an
// object only under "objects" of a reordered level, so a component field called "path" cannot
// trigger a sort.
nlohmann::ordered_json ordered(const Json& j, bool reorder) {
  if (j.is_array()) {
    nlohmann::ordered_json a = nlohmann::ordered_json::array();
    for (const auto& e : j) a.push_back(ordered(e, reorder));
    return a;
  }
  if (!j.is_object()) return plain(j);
  // Only the dump's own levels are reordered; component fields keep their (sorted) names.
  const bool mine = reorder && (j.contains("frame") || j.contains("path"));
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  if (mine)
    std::stable_sort(keys.begin(), keys.end(),
                     [](const std::string& a, const std::string& b) { return keyRank(a) < keyRank(b); });
  nlohmann::ordered_json o = nlohmann::ordered_json::object();
  for (const auto& k : keys) o[k] = ordered(j.at(k), mine && (k == "objects"));
  return o;
}
// Bytes that are not UTF-8 (a file name or a parse error quoted in the log) are written as U+FFFD:
// the dump never fails on text it did not make.
std::string text(const nlohmann::ordered_json& j) { return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace); }

// Two-space indent; short lists of plain values (positions, colours) stay on one line.
void print(const nlohmann::ordered_json& j, std::string& out, int indent) {
  const std::string pad(std::size_t(indent + 2), ' ');
  const std::string close(std::size_t(indent), ' ');
  if (j.is_object()) {
    if (j.empty()) {
      out += "{}";
      return;
    }
    out += "{\n";
    bool first = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (!first) out += ",\n";
      first = false;
      out += pad + text(nlohmann::ordered_json(it.key())) + ": ";
      print(it.value(), out, indent + 2);
    }
    out += "\n" + close + "}";
  } else if (j.is_array()) {
    // A position prints as [1, 2, 3] on one line; nine numbers, or an element that is itself a
    // list or object, put each element on its own line.
    const bool flat = j.size() <= 8 && std::all_of(j.begin(), j.end(), [](const auto& e) { return e.is_primitive(); });
    if (j.empty() || flat) {
      out += "[";
      for (std::size_t i = 0; i < j.size(); ++i)
        out += (i ? ", " : "") + text(j[i]);
      out += "]";
      return;
    }
    out += "[\n";
    for (std::size_t i = 0; i < j.size(); ++i) {
      out += pad;
      print(j[i], out, indent + 2);
      out += i + 1 < j.size() ? ",\n" : "\n";
    }
    out += close + "]";
  } else {
    out += text(j);
  }
}
}  // namespace

std::string writeJson(const Json& j, const std::string& file) {
  std::string text;
  // Other JSON can be written too: without "frame" or "path" at its top level, the keys stay in
  // name order.
  print(ordered(j, true), text, 0);
  text += "\n";
  if (!files::write(file, text)) return file + ": cannot be written";
  return {};
}

}  // namespace ph
