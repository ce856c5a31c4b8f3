#pragma once
// The inner panel of a popup: its animation player's "end" parameter plays the opening state
// (false) or the closing one (true). End_animation closes the popup: the closing state, the time
// scale back to 1 so the timed call runs, and 0.5 s later the whole popup (this object's parent)
// is hidden and the popup flags are cleared. The space key closes every enabled panel.
#include "platform/core/core.h"

namespace ph {
class AnimationPlayer;
}

namespace playhouse {

class Popup_animation : public ph::Behaviour {
  PH_CLASS(Popup_animation, ph::Behaviour)
  static ph::Ref<Popup_animation> instance;  // the last panel created
  ph::Ref<ph::AnimationPlayer> This_animator;

  void End_animation();
  void delay();  // timed: hides the popup

  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void update() override;
};

}  // namespace playhouse
