#pragma once
// The playground's tap script: grass and trees throw up leaves where they are tapped.
#include "scenes/tap_script.h"

namespace playhouse {

class playparticles_pl : public TapScript {
  PH_CLASS(playparticles_pl, TapScript)
  ph::Ref<ph::ParticleEffect> grass;   // moved to the tap on the grass and played
  ph::Ref<ph::ParticleEffect> grass2;  // moved to the tap on the tree and played

 protected:
  void onTap(ph::SceneObject& hit, glm::vec3 point) override;
};

}  // namespace playhouse
