#pragma once
// The kitchen's tap script. For now only its shared static: the cooker's flame.
#include "platform/core/core.h"

namespace playhouse {

class Tap_object_kitchen : public ph::Behaviour {
  PH_CLASS(Tap_object_kitchen, ph::Behaviour)
  static bool fire_is_playing;  // the cooker's flame is lit
};

}  // namespace playhouse
