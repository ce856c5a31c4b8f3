/*
 * Registers the input classes, then hands over each shared flag as a dotted name with the address
 * of its variable.
 */
#include "input/input.h"

#include "platform/core/statics.h"

namespace playhouse {

void registerInputClasses() {
  ph::registerClass<MainScript>();
  ph::registerClass<TouchController>();
  ph::registerClass<ActionHandler>();
  ph::Statics::add("TouchController.IsStop", &TouchController::IsStop);
  ph::Statics::add("MainScript.maxHeightFromCenter", &MainScript::maxHeightFromCenter);
  // This makes the singleton if nothing has yet. It is never freed, so the member addresses handed
  // over below stay good for the whole run.
  GameManager& gm = GameManager::Instance();
  ph::Statics::add("GameManager.CamerMovement", &gm.CamerMovement);
  ph::Statics::add("GameManager.Tapped", &gm.Tapped);
  ph::Statics::add("GameManager.ForUI", &gm.ForUI);
  ph::Statics::add("GameManager.HandlingInstrumentSounds", &gm.HandlingInstrumentSounds);
  ph::Statics::add("GameManager.ForMiniGame", &gm.ForMiniGame);
  ph::Statics::add("GameManager.ForLift", &gm.ForLift);
  ph::Statics::add("GameManager.SelectedLevel", &gm.SelectedLevel);
  ph::Statics::add("Game_level_menu_controller.check_pause_is_true", &shared_flags::levelMenuPause);
}

}  // namespace playhouse
