#pragma once
// A tap script with one door pair ("door" / "open 2").
#include "scenes/tap_script.h"

namespace playhouse {

class door_open_close : public TwoStateTapScript {
  PH_CLASS(door_open_close, TwoStateTapScript)

 protected:
  void onTap(ph::SceneObject& hit, glm::vec3 point) override;
};

}  // namespace playhouse
