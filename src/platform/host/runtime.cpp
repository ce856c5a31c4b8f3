#include "platform/host/runtime.h"

#include <cctype>

#include "platform/core/core.h"
#include "platform/input/input.h"

namespace ph {

void registerPlatformClasses() {
  registerCoreClasses();
}

Runtime::Runtime(RuntimeOptions options, std::function<void()> registerGame) : options_(std::move(options)) {
  registerPlatformClasses();
  if (registerGame) registerGame();
  engine_ = std::make_unique<Engine>();
  loader_ = std::make_unique<ContentLoader>(options_.contentDir);
  loader_->setErrorListener([this](const std::string&) { contentErrors_++; });
  loader_->install(*engine_);
  screen::setSize(options_.screenWidth, options_.screenHeight);
  random::seed(options_.seed);
  std::string err = loader_->loadProject(*engine_);
  if (err.empty()) err = loader_->loadBuildList(*engine_);
  error_ = err;
  if (!options_.services) return;
  // Frame order: input first (the UI layer takes presses before anyone else reads them).
  engine_->addSystem(std::make_unique<Input>());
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
