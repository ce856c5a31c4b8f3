#pragma once
// Tidy up: every play object of the room goes back to where it started (ResetMe), in an order
// that lets each find its spot. An object whose starting point holds another object that has
// moved waits until that one has gone home; when objects hold each other's spots round a circle,
// one of them is lifted off first. Objects still where they started are left alone, so a tidy
// room makes no sound. The object on the finger stays there.
#include "platform/core/core.h"
#include "platform/ui/ui.h"

namespace playhouse {

namespace house {
// Tidies the open room; the number of play objects sent back.
int tidyUp(ph::Engine& engine);
}  // namespace house

// The broom button of the level menu.
class HouseBroom : public ph::Behaviour {
  PH_CLASS(HouseBroom, ph::Behaviour)
  void TidyUp();  // the button's click: the button sound, then the room is tidied
};

// The parent's "keep the house" switch of the settings popup: its icon shows the stored switch.
class KeepHouseSwitch : public ph::Behaviour {
  PH_CLASS(KeepHouseSwitch, ph::Behaviour)
  ph::Ref<ph::Image> icon;  // shows onPicture (tinted onColor) or offPicture (tinted offColor)
  ph::Picture onPicture, offPicture;
  ph::Color onColor{1.0f, 1.0f, 1.0f, 1.0f};
  ph::Color offColor{1.0f, 1.0f, 1.0f, 0.35f};  // the same picture, faded, reads as off

  void onStart() override;
  void Toggle();  // the button's click: switches, stores, shows the new state
  void show();
};

}  // namespace playhouse
