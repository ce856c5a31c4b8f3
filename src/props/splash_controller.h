#pragma once
// The scene splash: the full-screen cover of a play scene. It opens when the scene starts and
// closes before the scene is left, so a move between scenes happens behind it.
#include "platform/anim/anim.h"
#include "platform/core/core.h"

namespace playhouse {

class SplashController : public ph::Behaviour {
  PH_CLASS(SplashController, ph::Behaviour)
  static ph::Ref<SplashController> instance;  // the splash of the current scene; the newest one wins
  ph::AnimationClipRef openingAnimation;      // its name is the state that uncovers the scene
  ph::AnimationClipRef closingAnimation;      // its name is the state that covers the scene

  void OpenSplash();   // plays the opening state on the splash's own animation player
  void CloseSplash();  // plays the closing state; the lift's ride and the exit doors call it

  void onCreate() override;  // sets instance
  void onStart() override;   // takes the animation player and opens

 private:
  ph::AnimationPlayer* animator();
  ph::Ref<ph::AnimationPlayer> myAnimator;
};

}  // namespace playhouse
