#pragma once
// A bed's placing point: while someone lies on it, sleep particles rise and the open eyes give way
// to the closed ones. The closed eyes stay shown after the sleeper gets up.
#include "platform/anim/anim.h"
#include "platform/core/core.h"
#include "platform/render/render.h"

namespace playhouse {

class bed_particel : public ph::Behaviour {
  PH_CLASS(bed_particel, ph::Behaviour)
  ph::Ref<ph::ParticleEffect> sleepparticles;  // played while the point is taken
  ph::Ref<ph::AnimationPlayer> eyes;           // the open eyes' player, off while the point is taken
  ph::Ref<ph::SceneObject> eyes_close;         // the closed eyes, shown when someone lies down
  bool onetime = false;                        // someone lies on the point

  void update() override;
};

}  // namespace playhouse
