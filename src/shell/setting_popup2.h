#pragma once
// The settings popup of the play scenes and the main menu. Opening it raises the touch flags at
// once and, 0.2 s later, freezes game time, pauses every sound but the music and the click, shows
// the panel and raises the pause flag. Its close button resumes; its home button resumes and goes
// to the main menu through the loading screen. The press tweens of close and home run on real time.
#include "platform/core/core.h"

namespace ph {
class Button;
}

namespace playhouse {

class SettingPopup2 : public ph::Behaviour {
  PH_CLASS(SettingPopup2, ph::Behaviour)
  static bool checksetingisopem;               // the popup is open; nothing reads it
  ph::Ref<ph::SceneObject> SettingPanelPopup;  // the popup panel
  ph::Ref<ph::Button> stbtn;                   // the settings button that opens the popup
  ph::Ref<ph::Button> homebtn;                 // the popup's home button
  ph::Ref<ph::Button> exitbtn;                 // the popup's close button
  int scene = -1;                              // build index of the scene at start; nothing reads it

  void openpopuop();
  void closepopup();
  void home();
  void delay();      // timed: the pause itself
  void loadscene();  // timed: the main menu through the loading screen
  void resall() {}
  bool holdsTheGame() const { return paused_; }  // open: time, sounds and touch are held

  void onStart() override;
  void onDestroy() override;

 private:
  bool paused_ = false;
};

}  // namespace playhouse
