#pragma once
// Input and shared state: the touch hub and the game-state flags.
#include "input/game_manager.h"
#include "input/main_script.h"
#include "input/shared_flags.h"

namespace playhouse {

// Registers the hub's class and every shared static of this folder for the dump.
void registerInputClasses();

}  // namespace playhouse
