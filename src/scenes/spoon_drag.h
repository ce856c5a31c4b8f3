#pragma once
// The sand-play spoon. For now only its shared static: the rising sand.
#include "platform/core/core.h"

namespace playhouse {

class spoon_drag : public ph::Behaviour {
  PH_CLASS(spoon_drag, ph::Behaviour)
  static bool onetime;  // the bucket's sand layer has started to rise
};

}  // namespace playhouse
