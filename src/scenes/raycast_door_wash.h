#pragma once
// The bathroom's tap script: the sink and bath tub run water, the door pair, the towel on the
// line stretches, the carpet turns over and the clothes on the line sway.
#include "scenes/tap_script.h"

namespace playhouse {

class raycast_door_wash : public TwoStateTapScript {
  PH_CLASS(raycast_door_wash, TwoStateTapScript)

 protected:
  void onTap(ph::SceneObject& hit, glm::vec3 point) override;
};

}  // namespace playhouse
