#include "platform/host/check.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

#include "platform/ads/ads_simulated.h"
#include "platform/anim/anim.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/files.h"
#include "platform/core/loader.h"
#include "platform/host/runtime.h"
#include "platform/render/render.h"

namespace ph {
namespace fs = std::filesystem;

namespace {
std::vector<fs::path> jsonFiles(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& name : files::list(dir.string()))
    if (fs::path(name).extension() == ".json" && files::kind((dir / name).string()) == files::Kind::File)
      out.push_back(dir / name);
  std::sort(out.begin(), out.end());
  return out;
}

// A loader's answer, one problem a line.
void addLines(const std::string& text, std::vector<std::string>& problems) {
  for (std::size_t at = 0; at < text.size();) {
    const auto end = std::min(text.find('\n', at), text.size());
    problems.push_back(text.substr(at, end - at));
    at = end + 1;
  }
}

constexpr const char* kDiscard = "thrown away after the check";

// Builds one file in a fresh engine, aside from any scene: the build is always thrown away, so
// no behaviour is created and nothing runs.
void checkOne(const std::string& dir, std::vector<std::string>& problems,
              const std::function<void(ContentLoader&, std::vector<SceneObject*>&, std::vector<std::string>&)>& build) {
  Engine engine;
  ContentLoader loader(dir);
  (void)loader.loadProject(engine);  // reported once, by the caller; the defaults stand in
  (void)loader.loadBuildList(engine);
  loader.install(engine);
  engine.buildList() = {"(check)"};
  engine.setSceneBuilder([&](const SceneInfo&) -> std::string {
    std::vector<SceneObject*> roots;
    std::vector<std::string> found;
    build(loader, roots, found);
    problems.insert(problems.end(), found.begin(), found.end());
    return kDiscard;
  });
  // Anything else than our own answer came from the engine (a rule that threw, say).
  if (std::string err = engine.loadSceneNow(0); err != kDiscard) problems.push_back(err);
}
}  // namespace

std::vector<std::string> checkContent(const std::string& contentDir, const std::function<void()>& registerGame) {
  registerPlatformClasses();
  if (registerGame) registerGame();
  useSdlFiles();
  setContentDir(contentDir);
  setAnimationClipFolder(contentDir + "/clips");
  audio::loadSounds(contentDir, false);  // so clip names in scenes are checked; its own problems come below
  std::vector<std::string> problems;
  {
    Engine engine;
    ContentLoader loader(contentDir);
    if (std::string e = loader.folderProblem(); !e.empty()) {
      problems.push_back(e);
      return problems;
    }
    addLines(loader.loadProject(engine), problems);
    addLines(loader.loadBuildList(engine), problems);
    SimulationSettings ads;
    addLines(loadSimulationSettings(contentDir, "", ads), problems);
    // Scenes of the build list are made room by room; one without a file yet is only noted.
    for (std::size_t i = 0; i < engine.buildList().size(); ++i)
      if (files::kind(loader.sceneFile(engine.buildList()[i])) == files::Kind::None)
        std::fprintf(stderr, "note: scene %zu \"%s\" has no file yet\n", i, engine.buildList()[i].c_str());
  }
  const fs::path dir(contentDir);
  for (const auto& file : jsonFiles(dir / "scenes")) {
    checkOne(contentDir, problems,
             [&](ContentLoader& l, std::vector<SceneObject*>& roots, std::vector<std::string>& found) {
               found = l.buildScene(file.string(), &roots);
               if (found.empty()) ContentLoader::validate(roots, l.label(file.string()), found);
             });
  }
  for (const auto& file : jsonFiles(dir / "templates")) {
    checkOne(contentDir, problems,
             [&](ContentLoader& l, std::vector<SceneObject*>& roots, std::vector<std::string>& found) {
               SceneObject* o = l.buildTemplate(file.stem().string(), nullptr, found);
               if (o && found.empty()) {
                 ContentLoader::validate({o}, l.label(file.string()), found);
               }
               roots.clear();
             });
  }
  for (const auto& file : jsonFiles(dir / "clips"))  // clips no scene names yet are checked too
    if (std::string e = animationClipProblem({file.stem().string(), (dir / "clips").string()}); !e.empty())
      problems.push_back(e);
  for (auto& p : audio::checkSounds(contentDir)) problems.push_back(std::move(p));
  // A template's problem shows once, not again for every scene that uses it.
  std::vector<std::string> unique;
  std::set<std::string> seen;
  for (auto& p : problems)
    if (seen.insert(p).second) unique.push_back(std::move(p));
  return unique;
}

int runCheck(const std::string& contentDir, const std::function<void()>& registerGame) {
  const auto problems = checkContent(contentDir, registerGame);
  for (const auto& p : problems) std::printf("%s\n", p.c_str());
  if (problems.empty()) {
    std::fprintf(stderr, "content in %s: no problems\n", contentDir.c_str());
    return 0;
  }
  std::fprintf(stderr, "content in %s: %zu problem(s)\n", contentDir.c_str(), problems.size());
  return 1;
}

}  // namespace ph
