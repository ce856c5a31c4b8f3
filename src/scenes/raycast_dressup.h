#pragma once
// The dressing room's tap script: the light, the carpet and the door pair.
#include "scenes/tap_script.h"

namespace playhouse {

class raycast_dressup : public TwoStateTapScript {
  PH_CLASS(raycast_dressup, TwoStateTapScript)

 protected:
  void onTap(ph::SceneObject& hit, glm::vec3 point) override;
};

}  // namespace playhouse
