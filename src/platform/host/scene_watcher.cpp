/*
 * Notices edits to a scene's content files and loads the scene again in the running engine. Each
 * tick that is due works out the list of files afresh, fingerprints their bytes and compares the
 * result with the previous look; a difference leads to a reload. The reload drops cached content
 * before it loads, then checks what was loaded and logs the problems. The camera view is restored
 * twice, straight after the load and again on the next tick.
 */
#include "platform/host/scene_watcher.h"

#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/anim/anim.h"
#include "platform/audio/audio.h"
#include "platform/core/files.h"
#include "platform/core/loader.h"
#include "platform/core/log.h"
#include "platform/render/render.h"

namespace ph {

namespace {

// Prints are taken from content, not file times, so saving a file unchanged causes no reload.
std::uint64_t fingerprint(const std::string& bytes) {
  // FNV-1a: a changed byte changes the print; 0 is kept for "no file".
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  return h == 0 ? 1 : h;
}

// Every "template" text in a JSON value: template instances and template fields alike.
void templateNames(const Json& v, std::set<std::string>& out) {
  // The walk goes on into every value after a name is found, as templates can be nested at any
  // level.
  if (v.is_object()) {
    if (auto it = v.find("template"); it != v.end() && it->is_string()) out.insert(it->get<std::string>());
    for (const auto& [key, value] : v.items()) templateNames(value, out);
  } else if (v.is_array()) {
    for (const auto& e : v) templateNames(e, out);
  }
}

void warnAll(const std::vector<std::string>& problems) {
  for (const auto& p : problems) log::warning("Watch: " + p);
}

}  // namespace

// The index has to be a place in the build list: files() returns nothing for one outside it, while
// reload() uses it directly.
SceneWatcher::SceneWatcher(Runtime& runtime, int index) : runtime_(runtime), index_(index) {}

void SceneWatcher::templatesOf(const std::string& file, std::vector<std::string>& out, int depth) const {
  std::string bytes;
  // A file that cannot be read adds no names, but the caller has already listed it, so its return
  // is noticed.
  if (depth > 16 || !files::read(file, bytes)) return;
  // With exceptions turned off, a file caught half saved comes back as discarded instead of
  // throwing.
  const Json doc = Json::parse(bytes, nullptr, false);
  if (doc.is_discarded()) return;
  std::set<std::string> names;
  templateNames(doc, names);
  const std::string dir = runtime_.loader().contentDir() + "/templates/";
  for (const std::string& n : names) {
    // Names that could lead out of the templates folder are passed over.
    if (n.empty() || n.find('/') != std::string::npos || n.find("..") != std::string::npos) continue;
    const std::string path = dir + n + ".json";
    bool known = false;
    for (const auto& f : out) known = known || f == path;
    if (known) continue;
    // Listed before its own templates are followed, so two templates that name each other end the
    // walk at the known test.
    out.push_back(path);
    templatesOf(path, out, depth + 1);
  }
}

std::vector<std::string> SceneWatcher::files() const {
  std::vector<std::string> out;
  const auto& list = runtime_.engine().buildList();
  if (index_ < 0 || index_ >= int(list.size())) return out;
  const std::string dir = runtime_.loader().contentDir();
  out.push_back(runtime_.loader().sceneFile(list[std::size_t(index_)]));
  templatesOf(out.front(), out, 0);
  for (const std::string& name : files::list(dir + "/clips"))
    if (name.ends_with(".json")) out.push_back(dir + "/clips/" + name);
  // Listed even if it does not exist. Its print is then 0, and creating the file counts as a
  // change.
  out.push_back(dir + "/sounds.json");
  return out;
}

bool SceneWatcher::poll() {
  std::map<std::string, std::uint64_t> now;
  for (const std::string& f : files()) {
    std::string bytes;
    now[f] = files::read(f, bytes) ? fingerprint(bytes) : 0;
  }
  // The maps differ by their keys too, so a newly added clip is a change. The first look has
  // nothing to compare with.
  const bool changed = looked_ && now != seen_;
  // Recorded whatever the reload then does, so a scene that fails to load is not tried again until
  // another edit.
  seen_ = std::move(now);
  looked_ = true;
  return changed;
}

SceneWatcher::View SceneWatcher::cameraView() {
  View v;
  if (Camera* cam = Camera::main()) {
    v.found = true;
    v.position = cam->transform().position();
    v.size = cam->orthographicSize;
  }
  return v;
}

void SceneWatcher::setCameraView(const View& v) {
  if (!v.found) return;
  if (Camera* cam = Camera::main()) {
    cam->transform().setPosition(v.position);
    cam->orthographicSize = v.size;
  }
}

bool SceneWatcher::reload() {
  Engine& engine = runtime_.engine();
  const std::string dir = runtime_.loader().contentDir();
  // Read before the load, while the old scene's camera is still there.
  const View view = cameraView();
  // Templates and clips are dropped before the load, so the scene is not built from what was read
  // earlier.
  runtime_.loader().forgetTemplates();
  forgetAnimationClips();
  std::vector<std::string> problems = audio::loadSounds(dir, false);
  const std::string name = engine.buildList()[std::size_t(index_)];
  if (std::string err = engine.loadSceneNow(index_); !err.empty()) {
    log::error("Watch: " + name + " did not load; the scene on screen stays until the next change");
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < err.size();) {
      // Splits the text at line breaks: "ab\nc" gives "ab" and "c", and a break at the very end
      // adds no empty line.
      const auto end = std::min(err.find('\n', at), err.size());
      lines.push_back(err.substr(at, end - at));
      at = end + 1;
    }
    warnAll(lines);
    warnAll(problems);
    return false;
  }
  // The scene loaded: the checker's rules on what it holds, and on the clips it may play.
  std::vector<SceneObject*> roots;
  for (Transform* t : engine.rootList(false)) roots.push_back(&t->object());
  const std::string file = runtime_.loader().sceneFile(name);
  ContentLoader::validate(roots, runtime_.loader().label(file), problems);
  // Every clip in the folder is checked, used or not. Cutting 5 characters takes off ".json", so
  // walk.json is checked as "walk".
  for (const std::string& clip : files::list(dir + "/clips"))
    if (clip.ends_with(".json"))
      if (std::string e = animationClipProblem({clip.substr(0, clip.size() - 5), dir + "/clips"}); !e.empty())
        problems.push_back(e);
  warnAll(problems);
  setCameraView(view);
  keep_ = view;
  putBack_ = true;
  log::info("Watch: " + name + " reloaded" +
            (problems.empty() ? std::string() : " with " + std::to_string(problems.size()) + " problem(s)"));
  return true;
}

void SceneWatcher::tick(double interval) {
  // The reloaded scene's first frame may have moved the camera (a panning camera sets itself up).
  if (putBack_) {
    // Done ahead of the interval test, so the camera is corrected on the very next tick and only
    // once per reload.
    putBack_ = false;
    setCameraView(keep_);
  }
  const double now =
      std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  // A negative lastLook_ means no look yet, so the first tick records the files at once.
  if (lastLook_ >= 0 && now - lastLook_ < interval) return;
  lastLook_ = now;
  if (poll()) reload();
}

}  // namespace ph
