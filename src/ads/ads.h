#pragma once
// Advertising: the ad manager.
#include "ads/mob_ads_network.h"

namespace playhouse {

// Registers the ad manager and its shared statics for the dump.
void registerAdManagerClasses();

}  // namespace playhouse
