#pragma once
// The main menu: play (through the loading screen into the first play scene), settings, the
// privacy-policy panel and page, rate (the app's store page), the exit prompt that the back key
// brings up, and the okay button of the privacy notices. The button steps are bound in the scene.
#include "platform/core/core.h"

namespace ph {
class Button;
}

namespace playhouse {

class main_menu_canvas_controller : public ph::Behaviour {
  PH_CLASS(main_menu_canvas_controller, ph::Behaviour)
  static constexpr float kRateGuard = 2.0f;  // seconds in which further rate presses are ignored

  ph::Ref<ph::SceneObject> exitpopup;          // the exit prompt; its first child carries a Popup_animation
  ph::Ref<ph::SceneObject> prviacycanvas;      // the privacy-policy panel
  ph::Ref<ph::SceneObject> firsttimeprivacy;   // the first-run privacy notice
  ph::Ref<ph::Button> plbtn;                   // the play button
  ph::Ref<ph::SceneObject> playgbtn2;          // the play button's picture (press feedback)
  ph::Ref<ph::SceneObject> setingbtn2;         // the settings button's picture
  ph::Ref<ph::SceneObject> privacybtn2;        // the privacy button's picture
  ph::Ref<ph::SceneObject> rateusntn2;         // the rate button's picture
  static bool checksettingopenornot;           // a popup of the menu is open: the back key leaves the exit prompt alone
  bool checkrateusopenornot = false;           // a rate step is under way; nothing reads it
  ph::Ref<ph::Button> privacy, rate, setting;  // locked while the play step runs
  int valuesdf = 0;                            // nothing reads it
  bool privacopen = false;                     // the privacy panel was opened: rate does nothing
  bool clickoene = false;                      // a rate press is under way

  void Playfun();
  void playdely();  // timed: the loading screen towards the first play scene
  void settingfun();
  void exitfun();
  void Exitfun();  // closes the exit prompt
  void quit();
  void privacyfun();
  void delaypr();  // timed: shows the privacy panel
  void vistweb();  // the privacy-policy page
  void okayprivacyclick();
  void kill();
  void rateusgoogleplay();
  void delay();  // timed: the second half of the rate step
  void vf();     // timed: rate presses count again
  void rateusfun();
  void ghostmusic() {}
  void resall() {}

  void onStart() override;
  void update() override;

 private:
  void feedback(const ph::Ref<ph::SceneObject>& picture);
  void lockSideButtons(bool locked);
};

}  // namespace playhouse
