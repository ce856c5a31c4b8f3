#include "platform/host/runtime.h"

#include <cctype>

#include "platform/ads/ads_simulated.h"
#include "platform/anim/anim.h"
#include "platform/anim/ik.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/core/statics.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_hooks.h"
#include "platform/render/render.h"
#include "platform/store/store.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"

namespace ph {

void registerPlatformClasses() {
  registerCoreClasses();
  registerPhysicsClasses();
  registerRenderClasses();
  registerAnimClasses();
  registerAudioClasses();
  registerUiClasses();
  registerAdClasses();
}

namespace {
// The services of a playing engine, in the order of the frame's stages. Tests and benchmarks of
// play scenes set up through here too, so every engine of the game is built the same way.
// "" or what is wrong with the ad networks' settings.
std::string installServices(Engine& engine, const RuntimeOptions& o) {
  const bool all = o.services == ServiceSet::All;
  // 1. Input, then the simulated ad networks (their consent form and advert placeholders take the
  // touches they are shown under), then the UI layer, which takes presses before the game does.
  Input::install(engine);
  std::string adsError;
  if (all) {
    SimulationSettings ads;
    ads.seed = o.seed;
    adsError = loadSimulationSettings(o.contentDir, o.adsSimulation, ads);
    Ads::install(engine, makeSimulatedNetworks(ads));
  }
  if (all) UiSystem::install(engine);
  // 2-3. Fixed steps and pointer callbacks on colliders, on top of what is drawn on top.
  PhysicsWorld& physics = PhysicsWorld::install(engine);
  PhysicsHooks::setDrawOrder(physics,
                             [](const SceneObject& a, const SceneObject& b) { return compareDrawOrder(a, b); });
  PhysicsHooks::setScreenToWorld(physics, [](glm::vec2 screen) {
    const Camera* cam = Camera::main();
    return cam ? glm::vec2(cam->screenToWorld(glm::vec3(screen, 0.0f))) : screen;
  });
  // 5-6. Tweens after timed calls; animation players, then particles.
  Tweens::install(engine);
  Animator::install(engine);
  IkSolver::install(engine);
  if (all) RenderSystem::install(engine);
  // Sound and settings: a silent recording output headless; the settings file of --prefs.
  Audio::install(engine, o.headless ? AudioOutput::Silent : AudioOutput::Device);
  if (all) Store::install(engine, o.prefsFile);
  return adsError;
}
}  // namespace

Runtime::Runtime(RuntimeOptions options, std::function<void()> registerGame) : options_(std::move(options)) {
  registerPlatformClasses();
  if (registerGame) registerGame();
  engine_ = std::make_unique<Engine>();
  loader_ = std::make_unique<ContentLoader>(options_.contentDir);
  loader_->setErrorListener([this](const std::string&) { contentErrors_++; });
  loader_->install(*engine_);
  // A fresh start, also for a second run in one process (tests): the shared static flags and the
  // screen services as they were first registered.
  Statics::resetAll();
  screen::reset();
  screen::setSize(options_.screenWidth, options_.screenHeight);
  screen::setNetworkReachable(options_.online);
  random::seed(options_.seed);
  useSdlFiles();
  std::string err = loader_->loadProject(*engine_);
  if (err.empty()) err = loader_->loadBuildList(*engine_);
  error_ = err;
  setContentDir(options_.contentDir);
  setAnimationClipFolder(options_.contentDir + "/clips");
  if (options_.services == ServiceSet::None) return;
  if (std::string adsError = installServices(*engine_, options_); !adsError.empty() && error_.empty()) error_ = adsError;
  audio::loadSounds(options_.contentDir);
}

Runtime::~Runtime() {
  engine_.reset();  // scene objects go before the loader that built them
  loader_.reset();
}

int Runtime::resolveScene(const std::string& scene, std::string& error) {
  if (scene.empty()) {
    if (engine_->buildList().empty()) {
      error = "the build list is empty";
      return -1;
    }
    return 0;
  }
  bool digits = true;
  for (char c : scene) digits = digits && std::isdigit(static_cast<unsigned char>(c));
  if (digits && scene.size() < 9) {
    const int index = std::stoi(scene);
    if (index >= int(engine_->buildList().size())) {
      error = "scene index " + scene + " is not in the build list (" + std::to_string(engine_->buildList().size()) +
              " scenes)";
      return -1;
    }
    return index;
  }
  if (const int i = engine_->sceneIndex(scene); i >= 0) return i;
  if (scene.find('/') != std::string::npos || scene.ends_with(".json")) {
    const int i = loader_->addSceneFile(*engine_, scene);
    if (i < 0) error = scene + ": cannot be read (no such file?)";
    return i;
  }
  error = "scene \"" + scene + "\" is not in the build list";
  return -1;
}

std::string Runtime::start(const std::string& scene) {
  std::string err;
  const int index = resolveScene(scene, err);
  if (index < 0) return err;
  return engine_->loadSceneNow(index);
}

}  // namespace ph
