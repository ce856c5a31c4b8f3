#pragma once
// The music and sound switch buttons of a settings popup. Their clicks run the scene's
// sound_controller (musicclick, soundclick), and when the scene starts they hand it their icons
// where the scene has set none, so a popup made from a template brings working switches to any
// room with numbered sounds.
#include "platform/core/core.h"

namespace ph {
class Image;
}

namespace playhouse {

class SoundSwitches : public ph::Behaviour {
  PH_CLASS(SoundSwitches, ph::Behaviour)
  ph::Ref<ph::Image> musicIcon;  // the music button's icon, shown as on or off by sound_controller
  ph::Ref<ph::Image> soundIcon;  // the sound button's icon

  void music();  // the music button: sound_controller.musicclick (nothing without one)
  void sound();  // the sound button: sound_controller.soundclick (nothing without one)

  void onStart() override;
};

}  // namespace playhouse
