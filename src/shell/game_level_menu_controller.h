#pragma once
// The level menu of a play scene. For now it carries only its shared statics: the pause flag that
// popups set and every tap handler obeys, and the singleton handle.
#include "input/shared_flags.h"
#include "platform/core/core.h"

namespace playhouse {

class Game_level_menu_controller : public ph::Behaviour {
  PH_CLASS(Game_level_menu_controller, ph::Behaviour)
  static ph::Ref<Game_level_menu_controller> instacne;  // the menu of the current scene
  // A popup or the darts game holds the game; tap handlers stand aside.
  static inline bool& check_pause_is_true = shared_flags::levelMenuPause;
};

}  // namespace playhouse
