#pragma once
// The app shell: start-up and loading, the main menu, the level menu and settings.
#include "shell/game_level_menu_controller.h"
#include "shell/loading_controller.h"
#include "shell/main_menu_canvas_controller.h"

namespace playhouse {

// Registers the shell's classes and its shared statics for the dump. The statics-only classes
// are not offered to scene data until their behaviour exists.
void registerShellClasses();

}  // namespace playhouse
