// The scene reader on any bytes: a damaged scene file gives problems, never a crash. Each input is
// read as a scene file of the repository's content folder (its templates, clips and sounds), then
// checked by every class's scene-data rules, as `playhouse check` does, and thrown away.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "game/game.h"
#include "platform/anim/anim.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/loader.h"
#include "platform/host/runtime.h"
#include "platform/render/render.h"

namespace {
constexpr const char* kDiscard = "thrown away after the read";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ph::fuzz::quietLog();
  const std::string content = ph::fuzz::contentDir();
  ph::registerPlatformClasses();
  ph::registerGameClasses();
  ph::setContentDir(content);
  ph::setAnimationClipFolder(content + "/clips");
  (void)ph::audio::loadSounds(content, false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ph::fuzz::quietLog();
  const std::string file = (ph::fuzz::scratch() / "fuzz_scene.json").string();
  ph::fuzz::writeFile(file, std::string_view(reinterpret_cast<const char*>(data), size));
  ph::Engine engine;
  ph::ContentLoader loader(ph::fuzz::contentDir());
  (void)loader.loadProject(engine);
  (void)loader.loadBuildList(engine);
  loader.install(engine);
  engine.buildList() = {"(fuzz)"};
  engine.setSceneBuilder([&](const ph::SceneInfo&) -> std::string {
    std::vector<ph::SceneObject*> roots;
    std::vector<std::string> problems = loader.buildScene(file, &roots);
    if (problems.empty()) ph::ContentLoader::validate(roots, loader.label(file), problems);
    return kDiscard;
  });
  (void)engine.loadSceneNow(0);
  return 0;
}
