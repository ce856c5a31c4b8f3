#pragma once
// The main menu. For now it carries only its shared static: whether a settings or exit popup is
// open, so the back key does not open the exit prompt over it.
#include "platform/core/core.h"

namespace playhouse {

class main_menu_canvas_controller : public ph::Behaviour {
  PH_CLASS(main_menu_canvas_controller, ph::Behaviour)
  static bool checksettingopenornot;  // a settings or exit popup of the main menu is open
};

}  // namespace playhouse
