#pragma once
// The self-wiring settings panel of a play scene: it attaches its own button listeners, works
// with the effects player and with the stored volume levels, and goes home to the first screen.
// The stored "sound_volume" and "music_volume" read as 1 while absent: no control of the app
// stores them yet, and an absent level must not silence the game.
#include <vector>

#include "platform/core/core.h"

namespace ph {
class AudioSource;
class Button;
}  // namespace ph

namespace playhouse {

class SettingPopup : public ph::Behaviour {
  PH_CLASS(SettingPopup, ph::Behaviour)
  ph::Ref<ph::SceneObject> SettingPanelPopup;
  ph::Ref<ph::Button> SettingOpenButton;
  ph::Ref<ph::Button> SettingCloseButton;
  ph::Ref<ph::Button> HomeButton;
  std::vector<ph::Ref<ph::AudioSource>> extraAudio;  // further sources the panel silences

  void HomeBtn();
  void settingPanelOpen();
  void settingPanelClose();
  void waitingforSound();  // timed: the first screen

  void onStart() override;
  void onDestroy() override;

 private:
  int sc = -1;  // build index of the scene at start
};

}  // namespace playhouse
