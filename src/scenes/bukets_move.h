#pragma once
// The sand-play bucket. The child drags it by its collider (it is not a play object); picked up,
// it tips over and its sand level sinks to empty over 3 s of carrying in all, pouring sand while
// there is some; let go, it stands up again and flies home. The level is the same object the
// spoon raises (spoon_drag.h). The object named "bucket" is the one the spoon's trigger touches.
#include <glm/glm.hpp>

#include "platform/core/core.h"
#include "platform/render/render.h"
#include "platform/tween/tween.h"
#include "scenes/spoon_drag.h"

namespace playhouse {

class bukets_move : public ph::Behaviour {
  PH_CLASS(bukets_move, ph::Behaviour)
  ph::Ref<ph::ParticleEffect> baketparticle;   // sand pouring out of the bucket
  ph::Ref<ph::SceneObject> backetddustlayer;   // the sand level in the bucket: local y 0 empty, 0.38 full
  bool onetime = false;                        // an emptying of the bucket has been started
  bool playparticles_one_time = false;         // the pour effect was started in this drag
  bool playparticles_one_time2 = false;        // the pour effect may be stopped when the level is low

  void onStart() override;
  void update() override;
  void onPointerDown() override;
  void onPointerDrag() override;
  void onPointerUp() override;

 private:
  void tipped();  // the bucket is upside down: the level sinks
  void letGo();   // the finger has come up: upright and back home
  float level() const;  // local y of the sand level; 0 without one

  glm::vec2 initail{0.0f};  // home position (x, y)
  sand::Hold hold_;          // the finger on the bucket
  ph::Tween empty_;         // the sinking of the sand level this bucket started
};

}  // namespace playhouse
