// Clip files: reading and checking the JSON, and the cache of clips by folder and name.
#include <algorithm>
#include <map>
#include <set>

#include "platform/anim/anim.h"
#include "platform/anim/clip_internal.h"
#include "platform/core/loader.h"
#include "platform/core/log.h"

namespace ph {
namespace {

// std::to_string writes six decimals, so the zeros at the end go first and then a bare point:
// 1.500000 becomes "1.5" and 100.000000 becomes "100". The point stops the trimming, which is why
// the zeros of a whole number survive.
std::string num(float v) {
  std::string s = std::to_string(v);
  s.erase(s.find_last_not_of('0') + 1);
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

// Gives the error for the first key outside the list, or "" when all are known. A misspelt
// optional key, such as "lop" for "loop", is thus reported instead of quietly leaving the default
// in force. The callers check first that the value is an object.
std::string unknownKeys(const Json& obj, std::initializer_list<const char*> known) {
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    const std::string& key = it.key();
    if (std::none_of(known.begin(), known.end(), [&](const char* k) { return key == k; }))
      return "unknown key \"" + key + "\"";
  }
  return {};
}

struct PropertyName {
  const char* name;
  TrackProperty property;
  int axis;
};
// The names a track's "property" may take. The match is exact, and the row found sets both the
// property and the axis, so a new name needs only a row here as long as readValue can read its
// values.
constexpr PropertyName kProperties[] = {
    {"position", TrackProperty::Position, -1},  {"position.x", TrackProperty::Position, 0},
    {"position.y", TrackProperty::Position, 1}, {"position.z", TrackProperty::Position, 2},
    {"rotation", TrackProperty::Rotation, -1},  {"rotation.x", TrackProperty::Rotation, 0},
    {"rotation.y", TrackProperty::Rotation, 1}, {"rotation.z", TrackProperty::Rotation, 2},
    {"scale", TrackProperty::Scale, -1},        {"scale.x", TrackProperty::Scale, 0},
    {"scale.y", TrackProperty::Scale, 1},       {"scale.z", TrackProperty::Scale, 2},
    {"color", TrackProperty::Color, -1},        {"alpha", TrackProperty::Alpha, -1},
    {"picture", TrackProperty::Picture, -1},    {"active", TrackProperty::Active, -1},
};

// One key's value into a vec4 (or a picture), by what the track drives.
std::string readValue(const AnimationTrack& track, const Json& v, glm::vec4& out) {
  // Alpha has axis -1 like the whole vectors but still takes one number, so the axis alone cannot
  // decide this.
  const bool single = track.axis >= 0 || track.property == TrackProperty::Alpha;
  switch (track.property) {
    case TrackProperty::Active:
      if (!v.is_boolean()) return "expected true or false, got " + describeJson(v);
      out = glm::vec4(v.get<bool>() ? 1.0f : 0.0f);
      return {};
    case TrackProperty::Picture:
      // The value stays at the caller's zero; readTrack parses the picture itself and keeps it in
      // a list of its own.
      return {};  // read by readTrack
    default:
      break;
  }
  if (single) {
    if (!v.is_number()) return "expected a number, got " + describeJson(v);
    // The number fills all four components, so it is found at whichever one is read.
    out = glm::vec4(v.get<float>());
    return {};
  }
  const bool color = track.property == TrackProperty::Color;
  // A colour takes 3 or 4 numbers; position, rotation and scale take 2 or 3.
  const std::size_t lo = color ? 3 : 2, hi = color ? 4 : 3;
  if (!v.is_array() || v.size() < lo || v.size() > hi)
    return "expected an array of " + std::to_string(lo) + " to " + std::to_string(hi) + " numbers, got " +
           describeJson(v);
  // Components left out keep these defaults: the colour [1, 0.5, 0] gets alpha 1, the scale [2, 2]
  // gets z 1 and the position [3, 4] gets z 0. With zero throughout, a short colour would be
  // invisible and a short scale flat in z.
  glm::vec4 r(0.0f);
  if (color) r.a = 1.0f;
  if (track.property == TrackProperty::Scale) r.z = 1.0f;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (!v[i].is_number()) return "expected numbers in the array, got " + describeJson(v[i]);
    r[int(i)] = v[i].get<float>();
  }
  out = r;
  return {};
}

// Fills one track and raises `lastTime` to its latest key; the caller passes the same variable for
// every track. Each level puts its place before the error, giving for example "tracks: item 0:
// keys: item 2: time: must not be negative".
std::string readTrack(const Json& j, AnimationTrack& track, float& lastTime) {
  if (!j.is_object()) return "expected an object, got " + describeJson(j);
  if (auto e = unknownKeys(j, {"path", "property", "keys"}); !e.empty()) return e;
  if (j.contains("path")) {
    if (!j["path"].is_string()) return "path: expected a text, got " + describeJson(j["path"]);
    track.path = j["path"].get<std::string>();
  }
  if (!j.contains("property") || !j["property"].is_string()) return "property: expected a text";
  const std::string prop = j["property"].get<std::string>();
  const auto* p = std::find_if(std::begin(kProperties), std::end(kProperties),
                               [&](const PropertyName& n) { return prop == n.name; });
  if (p == std::end(kProperties)) return "unknown property \"" + prop + "\"";
  track.property = p->property;
  track.axis = p->axis;
  if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty()) return "keys: expected a list of keys";
  const Json& keys = j["keys"];
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const Json& k = keys[i];
    const std::string at = "keys: item " + std::to_string(i) + ": ";
    if (!k.is_object()) return at + "expected {\"time\": T, \"value\": V}, got " + describeJson(k);
    if (auto e = unknownKeys(k, {"time", "value"}); !e.empty()) return at + e;
    if (!k.contains("time") || !k["time"].is_number()) return at + "time: expected a number";
    const float t = k["time"].get<float>();
    if (t < 0) return at + "time: must not be negative";
    // Times must rise strictly: a second key at 0.5 is refused as well as an earlier one.
    // Neighbouring keys therefore always have a time span above zero between them.
    if (!track.times.empty() && t <= track.times.back())
      return at + "time " + num(t) + " does not come after " + num(track.times.back());
    if (!k.contains("value")) return at + "value: missing";
    glm::vec4 v(0.0f);
    if (auto e = readValue(track, k["value"], v); !e.empty()) return at + "value: " + e;
    if (track.property == TrackProperty::Picture) {
      Picture pic;
      if (auto e = anim_internal::readPicture(k["value"], pic); !e.empty()) return at + "value: " + e;
      track.pictures.push_back(std::move(pic));
    }
    // Time and value are added together so that one index serves both lists. A picture track adds
    // its zero value too, which keeps all three lists the same length.
    track.times.push_back(t);
    track.values.push_back(v);
    lastTime = std::max(lastTime, t);
  }
  return {};
}

std::string readEvent(const Json& j, AnimationEvent& ev) {
  if (!j.is_object()) return "expected an object, got " + describeJson(j);
  if (auto e = unknownKeys(j, {"time", "step", "argument"}); !e.empty()) return e;
  if (!j.contains("time") || !j["time"].is_number()) return "time: expected a number";
  ev.time = j["time"].get<float>();
  if (ev.time < 0) return "time: must not be negative";
  if (!j.contains("step") || !j["step"].is_string() || j["step"].get<std::string>().empty())
    return "step: expected the name of a step";
  ev.step = j["step"].get<std::string>();
  if (j.contains("argument")) {
    const Json& a = j["argument"];
    // A text is taken as it is, because dump() would put quotes round it. Numbers and switches
    // become their JSON text, so 3 gives "3" and true gives "true"; without an argument the string
    // stays empty.
    if (a.is_string())
      ev.argument = a.get<std::string>();
    else if (a.is_number() || a.is_boolean())
      ev.argument = a.dump();
    else
      return "argument: expected a text, a number or true/false, got " + describeJson(a);
  }
  return {};
}

// The module's one store of clips. Clips made in code are keyed by name alone, whatever folder a
// reference gives; clips from files are keyed by full path, so two folders can each have a clip of
// the same name.
struct Library {
  std::string folder;  // empty: the clips folder of the content folder the render module knows
  std::map<std::string, std::shared_ptr<const AnimationClip>> added;
  // The outcome of one file: a clip, or a null clip with the error text. Failures are kept as
  // well, so a bad file is not read again each time it is asked for.
  struct Entry {
    std::shared_ptr<const AnimationClip> clip;
    std::string error;
    bool logged = false;
  };
  std::map<std::string, Entry> cache;  // by file
};
Library& library() {
  static Library l;
  return l;
}

// The reference's own folder wins, then the one set for the module, then "clips" under the content
// folder. With none of them known, "walk" gives "content/clips/walk.json". The result is also the
// cache key, so load and loadForPlay must both get it from here.
std::string fileOf(const AnimationClipRef& ref) {
  std::string folder = ref.folder.empty() ? library().folder : ref.folder;
  if (folder.empty()) folder = (ph::contentDir().empty() ? std::string("content") : ph::contentDir()) + "/clips";
  return folder + "/" + ref.name + ".json";
}

}  // namespace

// Starts from an empty clip, so nothing of an earlier one remains. After an error `out` may be
// partly filled and is not to be played.
std::string parseAnimationClip(const Json& json, const std::string& name, AnimationClip& out) {
  out = AnimationClip{};
  out.name = name;
  if (!json.is_object()) return "expected an object, got " + describeJson(json);
  if (auto e = unknownKeys(json, {"length", "loop", "tracks", "events"}); !e.empty()) return e;
  float last = 0;
  bool haveLength = false;
  if (json.contains("length")) {
    if (!json["length"].is_number() || json["length"].get<float>() < 0) return "length: expected seconds (0 or more)";
    out.length = json["length"].get<float>();
    haveLength = true;
  }
  if (json.contains("loop")) {
    if (!json["loop"].is_boolean()) return "loop: expected true or false, got " + describeJson(json["loop"]);
    out.loop = json["loop"].get<bool>();
  }
  if (json.contains("tracks")) {
    const Json& tracks = json["tracks"];
    if (!tracks.is_array()) return "tracks: expected a list, got " + describeJson(tracks);
    for (std::size_t i = 0; i < tracks.size(); ++i) {
      AnimationTrack t;
      if (auto e = readTrack(tracks[i], t, last); !e.empty()) return "tracks: item " + std::to_string(i) + ": " + e;
      out.tracks.push_back(std::move(t));
    }
  }
  if (json.contains("events")) {
    const Json& events = json["events"];
    if (!events.is_array()) return "events: expected a list, got " + describeJson(events);
    for (std::size_t i = 0; i < events.size(); ++i) {
      AnimationEvent ev;
      if (auto e = readEvent(events[i], ev); !e.empty()) return "events: item " + std::to_string(i) + ": " + e;
      last = std::max(last, ev.time);
      out.events.push_back(std::move(ev));
    }
    // Events may stand in any order in the file. The stable sort keeps those with equal times in
    // the order they were written.
    std::stable_sort(out.events.begin(), out.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  }
  // Without a length the clip ends at its last key or event: keys up to 1.5 and an event at 2 give
  // 2 seconds.
  if (!haveLength) out.length = last;
  // Only a length given in the file can fail here, since a derived one equals `last`. A length of
  // 1 with a key at 1.2 is refused; the small margin allows for rounding.
  if (last > out.length + 1e-6f) return "a key or event at " + num(last) + " s lies past the length " + num(out.length);
  return {};
}

namespace anim_internal {

// Looks among the added clips, then in the cache, and reads the file only when both miss. The
// shared pointer keeps a clip alive for its holder even after the library drops it.
std::shared_ptr<const AnimationClip> load(const AnimationClipRef& ref, std::string& error) {
  Library& lib = library();
  error.clear();
  if (ref.name.empty()) {
    error = "no clip named";
    return nullptr;
  }
  if (auto it = lib.added.find(ref.name); it != lib.added.end()) return it->second;
  const std::string file = fileOf(ref);
  auto it = lib.cache.find(file);
  if (it == lib.cache.end()) {
    Library::Entry entry;
    const std::string label = "clips/" + ref.name + ".json";
    Json json;
    std::string inside;
    // An error here ends the load before the file is opened, and is cached like any other failure.
    std::string err = contentFilePath("", "clips", ref.name, inside);
    if (!err.empty()) {
      entry.error = "clip " + err;
      it = lib.cache.emplace(file, std::move(entry)).first;
      error = it->second.error;
      return nullptr;
    }
    err = readJsonFile(file, label, json);
    if (err.empty()) {
      auto clip = std::make_shared<AnimationClip>();
      err = parseAnimationClip(json, ref.name, *clip);
      if (err.empty())
        entry.clip = std::move(clip);
      else
        err = label + ": " + err;
    }
    if (!err.empty()) {
      // This matches words in the error text, so it relies on the wording readJsonFile uses for a
      // file it cannot read.
      entry.error = err.find("cannot be read") != std::string::npos
                        ? "no clip \"" + ref.name + "\" (" + label + " cannot be read)"
                        : err;
    }
    it = lib.cache.emplace(file, std::move(entry)).first;
  }
  // Fresh and cached entries both end here; a clip that loaded has an empty error.
  error = it->second.error;
  return it->second.clip;
}

}  // namespace anim_internal

namespace anim_internal {
// An empty name returns null without a log line. Other failures are found again under the key load
// used, and the entry's flag keeps a player that asks repeatedly from filling the log.
std::shared_ptr<const AnimationClip> loadForPlay(const AnimationClipRef& ref) {
  std::string error;
  auto clip = load(ref, error);
  if (!clip && !ref.name.empty()) {
    auto it = library().cache.find(fileOf(ref));
    if (it != library().cache.end() && !it->second.logged) {
      it->second.logged = true;  // once: the cache keeps the failure
      log::error("anim: " + error);
    }
  }
  return clip;
}
}  // namespace anim_internal

// The plain pointer is good only while the library holds the clip: forgetAnimationClips, or adding
// another clip of the same name, can end its life. Code that keeps a clip should hold
// loadForPlay's shared pointer.
const AnimationClip* findAnimationClip(const AnimationClipRef& ref) { return anim_internal::loadForPlay(ref).get(); }

// Does not log or set the logged flag, so a later attempt to play the same bad clip is still
// reported.
std::string animationClipProblem(const AnimationClipRef& ref) {
  std::string error;
  anim_internal::load(ref, error);
  return error;
}

// Affects only references without a folder. The cache needs no clearing, as its keys are full
// paths.
void setAnimationClipFolder(const std::string& folder) { library().folder = folder; }

// A null clip is ignored, and a clip of the same name is replaced.
void addAnimationClip(std::shared_ptr<const AnimationClip> clip) {
  if (clip) library().added[clip->name] = std::move(clip);
}

// Failures and their logged flags go too, so a bad file is read and reported afresh. The folder
// setting stays.
void forgetAnimationClips() {
  library().added.clear();
  library().cache.clear();
}

}  // namespace ph
