#include "shell/tap_level_btn.h"

#include "platform/core/codec.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui.h"
#include "shell/game_level_menu_controller.h"
#include "shell/shell_services.h"

namespace playhouse {

void Tap_level_btn::reflect(ph::ClassBuilder<Tap_level_btn>& c) {
  c.field("scenetoload", &Tap_level_btn::scenetoload)
      .step("delay", &Tap_level_btn::delay)
      .validate([](const Tap_level_btn& t, std::vector<std::string>& problems) {
        if (!t.object().getComponent<ph::Collider>())
          problems.push_back("the object has no 2D collider to be tapped on");
        if (t.scenetoload < 0) problems.push_back("scenetoload: expected a build index (0 or more)");
      });
}

// A room still to come has only its name in the build list: its sign stays hidden until the file
// lands, so a child never taps into a load that fails.
void Tap_level_btn::onStart() {
  if (shell::sceneHasFile(scenetoload)) return;
  ph::log::info("Tap_level_btn: scene " + std::to_string(scenetoload) + " has no file yet; " + name() +
                " stays hidden");
  object().setActive(false);
}

void Tap_level_btn::onPointerDown() {
  if (ph::ui::pointerOverControl() || Game_level_menu_controller::check_pause_is_true) return;
  shell::playSound(28);
  if (ph::Collider* c = object().getComponent<ph::Collider>()) c->setEnabled(false);
  invoke("delay", 0.5f);
}

void Tap_level_btn::delay() { shell::loadThroughLoading(scenetoload); }

}  // namespace playhouse
