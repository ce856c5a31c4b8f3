/*
 * Makes the house's three behaviour classes known to the engine.
 */
#include "house/house.h"

namespace playhouse {

void registerHouseClasses() {
  ph::registerClass<KeepTheHouse>();
  ph::registerClass<HouseBroom>();
  ph::registerClass<KeepHouseSwitch>();
}

}  // namespace playhouse
