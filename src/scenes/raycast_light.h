#pragma once
// A tap script for two lights and grass that throws up leaves where it is tapped.
#include "scenes/tap_script.h"

namespace playhouse {

class Raycast_light : public TwoStateTapScript {
  PH_CLASS(Raycast_light, TwoStateTapScript)
  ph::Ref<ph::ParticleEffect> leafs;  // moved to the tap on the grass and played

 protected:
  void onTap(ph::SceneObject& hit, glm::vec3 point) override;
};

}  // namespace playhouse
