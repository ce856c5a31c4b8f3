#pragma once
// Input and shared state: the touch hub, the game-state flags and the action-handler selection.
#include "input/action_handler.h"
#include "input/game_manager.h"
#include "input/main_script.h"
#include "input/shared_flags.h"
#include "input/touch_controller.h"

namespace playhouse {

// Registers the hub, the touch controller and the action handler, and every shared static of this
// folder for the dump.
void registerInputClasses();

}  // namespace playhouse
