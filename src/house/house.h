#pragma once
// Keep the house and tidy up: the room saved and put back while the parent's switch is on, and
// the broom that sends every play object home.
#include "house/house_keeper.h"
#include "house/keeps_state.h"
#include "house/room_state.h"
#include "house/tidy_up.h"

namespace playhouse {
void registerHouseClasses();  // KeepTheHouse, HouseBroom, KeepHouseSwitch
}
