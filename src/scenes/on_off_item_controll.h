#pragma once
// The living room's tap script: three door pairs and the outside door, the television, the
// window, the air conditioner, the lamp, the vase and the two swinging window frames.
#include "scenes/tap_script.h"

namespace playhouse {

class On_off_item_controll : public TwoStateTapScript {
  PH_CLASS(On_off_item_controll, TwoStateTapScript)

 protected:
  void onTap(ph::SceneObject& hit, glm::vec3 point) override;
};

}  // namespace playhouse
