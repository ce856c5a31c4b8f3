/*
 * Watches for the back key each frame and starts the background load of goToSceneName.
 */
#include "shell/back_button_script.h"

#include "platform/core/codec.h"
#include "platform/input/input.h"

namespace playhouse {

void BackButtonScript::reflect(ph::ClassBuilder<BackButtonScript>& c) {
  c.field("goToSceneName", &BackButtonScript::goToSceneName)
      .validate([](const BackButtonScript& b, std::vector<std::string>& problems) {
        if (b.goToSceneName.empty()) problems.push_back("goToSceneName: no scene named");
      });
}

void BackButtonScript::update() {
  if (!ph::input::getKeyDown(ph::Key::Back) || stop) return;
  // Nothing here clears the flag again, so another load needs a new instance of this component.
  stop = true;
  (void)ph::Engine::get().loadSceneAsync(goToSceneName);
}

}  // namespace playhouse
