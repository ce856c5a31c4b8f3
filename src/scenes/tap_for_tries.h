#pragma once
// The hopping toy: a press on its collider makes it hop a little to the left or the right.
#include "platform/core/core.h"

namespace playhouse {

class tap_for_tries : public ph::Behaviour {
  PH_CLASS(tap_for_tries, ph::Behaviour)
  static constexpr float kHop = 0.3f;  // local x of either side, world units
  int randoml = 0;                     // the last side chosen: 0 left, 1 right

  void onPointerDown() override;
};

}  // namespace playhouse
