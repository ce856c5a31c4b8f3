#pragma once
// A trampoline, a jumping machine or a slide: placed on its placing point, it starts its movers
// 0.2 s after someone is put on the point and stops them as soon as the point is empty again.
#include "platform/anim/anim.h"
#include "platform/core/core.h"

namespace playhouse {

class jumping_jacks : public ph::Behaviour {
  PH_CLASS(jumping_jacks, ph::Behaviour)
  ph::Ref<ph::AnimationPlayer> myan;   // the mover: its "motion" parameter runs while the point is taken
  ph::Ref<ph::AnimationPlayer> myan2;  // the second mover, when `if_two`
  bool onetime = false;                // someone is on the point (the start has been scheduled)
  bool if_two = false;                 // there is a second mover, with numbered sound 61
  bool is_jumping_machine = false;     // numbered sound 36 runs with the motion
  bool is_it_slide = false;            // numbered sound 62 is stopped when the rider leaves

  void update() override;
  void dl();         // the delayed start: sounds and "motion" on
  void playslide();  // the slide's sound, from an animation event of the slide's ride
};

}  // namespace playhouse
