// The loader's file side: reading JSON files, resolving the files content names, the project
// settings, the build list and the template cache.
#include "platform/core/content_files.h"

#include <filesystem>
#include <set>

#include "platform/core/engine.h"
#include "platform/core/files.h"
#include "platform/core/loader_internal.h"

namespace ph {
namespace fs = std::filesystem;

namespace {
// Builds the tree like the library's own parser and keeps where and why it stopped, also for the
// errors that the library throws without a position (a number beyond a double's range).
class PositionedParser {
 public:
  // The tree grows directly in `out`, so after a failure it holds whatever was read up to there
  // and the caller must drop it.
  explicit PositionedParser(Json& out) : dom_(out, false) {}
  bool null() { return dom_.null(); }
  bool boolean(bool v) { return dom_.boolean(v); }
  bool number_integer(Json::number_integer_t v) { return dom_.number_integer(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return dom_.number_unsigned(v); }
  bool number_float(Json::number_float_t v, const std::string& s) { return dom_.number_float(v, s); }
  bool string(std::string& v) { return dom_.string(v); }
  bool binary(Json::binary_t& v) { return dom_.binary(v); }
  bool start_object(std::size_t n) { return dom_.start_object(n); }
  bool key(std::string& v) { return dom_.key(v); }
  bool end_object() { return dom_.end_object(); }
  bool start_array(std::size_t n) { return dom_.start_array(n); }
  bool end_array() { return dom_.end_array(); }
  // Returning false stops the parse. The error is kept here and not passed to dom_. Error 406 is
  // the library's number overflow; its text carries no position, so it is replaced by a plain
  // sentence with the number as written, such as 1e999.
  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) {
    position_ = position;
    why_ = e.what();
    if (e.id == 406) why_ = "the number " + token + " is beyond the range of numbers";
    return false;
  }
  bool failed() const { return !why_.empty(); }
  std::size_t position() const { return position_; }
  const std::string& why() const { return why_; }

 private:
  nlohmann::detail::json_sax_dom_parser<Json> dom_;
  std::size_t position_ = 0;
  std::string why_;
};

// The library's "[json.exception.parse_error.101] parse error at line 3, column 4: syntax error
// while parsing value - ..." without its prefix and position: the line is given apart.
std::string shortReason(std::string why) {
  // Searching from "column" skips any colon before the position, and the cut is at the first ": "
  // after it, so the example above becomes "syntax error while parsing value - ...". Without a
  // position the text after the first ": " is kept, or else the text after "] "; a message with
  // neither comes back whole.
  const auto column = why.find("column");
  const auto colon = why.find(": ", column == std::string::npos ? 0 : column);
  if (colon != std::string::npos) return why.substr(colon + 2);
  const auto bracket = why.find("] ");
  return bracket == std::string::npos ? why : why.substr(bracket + 2);
}
}  // namespace

// Returns an empty text or the reason, which names `label` in place of the real path. `out` is
// replaced only after the whole text has parsed, so the caller's value survives a failure.
std::string readJsonFile(const std::string& file, const std::string& label, Json& out) {
  std::string text;
  if (!files::read(file, text)) return label + ": cannot be read (no such file?)";
  Json parsed;
  PositionedParser parser(parsed);
  std::size_t at = 0;
  std::string why;
  try {
    if (!Json::sax_parse(text, &parser) || parser.failed()) {
      at = parser.position();
      why = parser.failed() ? shortReason(parser.why()) : "cannot be parsed";
    }
  } catch (const Json::exception& e) {  // the parser itself gives up (nesting beyond its limits)
    // The position is not taken from this exception, so the message points at the end of the text.
    at = text.size();
    why = shortReason(e.what());
  }
  if (!why.empty()) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < at && i < text.size(); ++i)
      if (text[i] == '\n') line++;
    return label + ":" + std::to_string(line) + ": not valid JSON: " + why;
  }
  out = std::move(parsed);
  return {};
}

std::string contentFilePath(const std::string& contentDir, const std::string& folder, const std::string& name,
                            std::string& path) {
  if (name.empty()) return "\"\" names no file";
  const fs::path given(name);
  // Must come before the join, since appending an absolute path to `folder` would replace the
  // folder.
  if (given.is_absolute() || given.has_root_name() || given.has_root_directory())
    return "\"" + name + "\" is an absolute path; name a file inside the content folder";
  // Works on the text of the path, without the disk. In folder "sounds", "../music/a.ogg" becomes
  // "music/a.ogg" and is accepted, as the limit is the content folder; "../../a.ogg" becomes
  // "../a.ogg" and is refused.
  const fs::path inside = (fs::path(folder) / given).lexically_normal();
  if (inside.empty() || *inside.begin() == "..") return "\"" + name + "\" leads outside the content folder";
  path = contentDir.empty() ? inside.string() : (fs::path(contentDir) / inside).string();
  return {};
}

// ---------------------------------------------------------------- the content folder's own files

ContentLoader::ContentLoader(std::string contentDir) : dir_(std::move(contentDir)) {
  while (dir_.size() > 1 && dir_.back() == '/') dir_.pop_back();
}

// Shortens paths for messages: with dir_ "/game/content", "/game/content/scenes/a.json" becomes
// "scenes/a.json". A file outside the folder keeps its path as given.
std::string ContentLoader::label(const std::string& file) const {
  const fs::path rel = fs::path(file).lexically_relative(dir_);
  if (!rel.empty() && *rel.begin() != "..") return rel.generic_string();
  return file;
}

std::string ContentLoader::folderProblem() const {
  const files::Kind kind = files::kind(dir_);
  if (kind == files::Kind::None) return dir_ + ": the content folder does not exist";
  if (kind != files::Kind::Folder) return dir_ + ": the content folder is not a folder";
  return {};
}

std::string ContentLoader::loadProject(Engine& engine) const {
  // Asked first because a missing project.json is no error: a wrong content folder would otherwise
  // pass as one without settings.
  if (std::string e = folderProblem(); !e.empty()) return e;
  const std::string file = dir_ + "/project.json";
  if (files::kind(file) == files::Kind::None) return {};
  Json j;
  const std::string lab = label(file);
  if (std::string err = readJsonFile(file, lab, j); !err.empty()) return err;
  if (!j.is_object()) return lab + ": expected an object, got " + describeJson(j);
  // Edits go to a copy of the current settings, so keys not in the file keep their values, and one
  // bad key leaves the engine untouched while the rest are still checked.
  ProjectSettings p = engine.project();
  std::vector<std::string> problems;
  auto names = [&](const char* key, std::vector<std::string>& out, const Json& v) {
    std::vector<std::string> list;
    if (!v.is_array())
      return problems.push_back(lab + ": " + key + ": expected a list of names, got " + describeJson(v));
    for (const auto& e : v) {
      if (!e.is_string()) return problems.push_back(lab + ": " + key + ": expected names, got " + describeJson(e));
      list.push_back(e.get<std::string>());
    }
    // A physics layer's index becomes a bit of the mask in Codec<LayerMask>, 1u << index, so a
    // 33rd name would have no bit. Sorting layers share the limit.
    if (list.empty() || list.size() > 32) return problems.push_back(lab + ": " + key + ": expected 1 to 32 names");
    out = list;
  };
  // The codecs take a context, but those for numbers and vectors do not use it, so an empty one
  // will do.
  struct NoRefs final : ReadContext {
    std::string dir;
    void deferReference(const std::string&, std::function<std::string(SceneObject&)>) override {}
    const std::string& contentDir() const override { return dir; }
  } ctx;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    if (k == "sortingLayers")
      names("sortingLayers", p.sortingLayers, it.value());
    else if (k == "physicsLayers")
      names("physicsLayers", p.physicsLayers, it.value());
    else if (k == "fixedStep") {
      const std::string err = Codec<float>::read(p.fixedStep, it.value(), ctx);
      if (!err.empty())
        problems.push_back(lab + ": fixedStep: " + err);
      else if (!(p.fixedStep >= 0.001f && p.fixedStep <= 1.0f))
        problems.push_back(lab + ": fixedStep: expected 0.001 to 1 seconds");
    } else if (k == "gravity") {
      const std::string err = Codec<glm::vec2>::read(p.gravity, it.value(), ctx);
      if (!err.empty())
        problems.push_back(lab + ": gravity: " + err);
      else if (!std::isfinite(p.gravity.x) || !std::isfinite(p.gravity.y) || std::abs(p.gravity.x) > kMaxPosition ||
               std::abs(p.gravity.y) > kMaxPosition)
        problems.push_back(lab + ": gravity: expected numbers from -1e6 to 1e6");
    } else if (k != "ads" && k != "shell") {  // read by the ad service and by the shell
      problems.push_back(lab + ": unknown key \"" + k + "\"");
    }
  }
  if (!problems.empty()) return joinLines(problems);
  engine.project() = p;
  // The step is held by the clock as well as by the settings; both must change together.
  engine.time().fixedDeltaTime = p.fixedStep;
  return {};
}

// Unlike project.json, scenes.json must exist. The engine's list is replaced only when every entry
// is good, and it keeps the file's order.
std::string ContentLoader::loadBuildList(Engine& engine) const {
  if (std::string e = folderProblem(); !e.empty()) return e;
  const std::string file = dir_ + "/scenes.json";
  const std::string lab = label(file);
  Json j;
  if (std::string err = readJsonFile(file, lab, j); !err.empty()) return err;
  if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
    return lab + ": expected {\"scenes\": [NAME, ...]}";
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "scenes") return lab + ": unknown key \"" + it.key() + "\"";
  std::vector<std::string> list, problems;
  std::set<std::string> seen;
  for (const auto& e : j["scenes"]) {
    if (!e.is_string() || e.get<std::string>().empty())
      return lab + ": scenes: expected scene names, got " + describeJson(e);
    // The explicit length 3 in the search set below keeps its NUL character, at which a plain C
    // string would end.
    const std::string& name = e.get_ref<const std::string&>();
    // A name is a file of scenes/: it may not climb out of the folder or into another.
    if (name.find("..") != std::string::npos || name.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
      problems.push_back(lab + ": scenes: \"" + name + "\" is not a scene name (no \"..\", \"/\" or \"\\\" in it)");
    else if (!seen.insert(name).second)
      problems.push_back(lab + ": scenes: \"" + name + "\" is listed twice");
    list.push_back(name);
  }
  if (!problems.empty()) return joinLines(problems);
  engine.buildList() = list;
  return {};
}

std::string ContentLoader::sceneFile(const std::string& sceneName) const {
  auto it = extraScenes_.find(sceneName);
  if (it != extraScenes_.end()) return it->second;
  return dir_ + "/scenes/" + sceneName + ".json";
}

// Returns the scene's index in the build list, or -1 when `path` is not a file. If another file
// already has the stem as its name, the full path serves instead: with "level1" taken,
// "/tmp/level1.json" joins under that whole path.
int ContentLoader::addSceneFile(Engine& engine, const std::string& path) {
  if (files::kind(path) != files::Kind::File) return -1;
  const std::string stem = fs::path(path).stem().string();
  const int known = engine.sceneIndex(stem);
  if (known >= 0 && files::same(sceneFile(stem), path)) return known;
  // A file outside the build list joins it at the end, so the fixed indices stay where they are.
  const std::string name = known >= 0 ? path : stem;
  // A file added earlier under its full path is found here, so adding it again makes no second
  // entry.
  const int again = engine.sceneIndex(name);
  if (again >= 0) return again;
  // sceneFile looks here first; without this entry the name would lead to a file in scenes/.
  extraScenes_[name] = path;
  engine.buildList().push_back(name);
  return int(engine.buildList().size()) - 1;
}

// The outcome for a name is cached, a failure included, so a file changed later is not read again
// while its entry stays. `error` is set on every call and is empty on success. The pointer leads
// into the cache entry and must not outlive it.
const Json* ContentLoader::templateJson(const std::string& name, std::string& error) {
  auto it = templates_.find(name);
  if (it == templates_.end()) {
    CachedTemplate t;
    const std::string file = dir_ + "/templates/" + name + ".json";
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
      t.error = "not a template name";
    else if (files::kind(file) == files::Kind::None)
      t.error = "no such template (" + label(file) + ")";
    else
      t.error = readJsonFile(file, label(file), t.json);
    it = templates_.emplace(name, std::move(t)).first;
  }
  error = it->second.error;
  return error.empty() ? &it->second.json : nullptr;
}

// For callers that need no reason: null means failure, and templateJson still gives the cached
// reason.
const Json* ContentLoader::templateFor(const std::string& name) {
  std::string err;
  return templateJson(name, err);
}

}  // namespace ph
