#pragma once
// The level menu of a play scene: it owns the pause flag that popups set and every tap handler
// obeys, records the scene started last, and carries out the home, exit, rate and level-end
// buttons. The R key opens scene 6 directly.
#include "input/shared_flags.h"
#include "platform/core/core.h"

namespace ph {
class AnimationPlayer;
class ParticleEffect;
}  // namespace ph

namespace playhouse {

class Game_level_menu_controller : public ph::Behaviour {
  PH_CLASS(Game_level_menu_controller, ph::Behaviour)
  static constexpr int kRScene = 6;

  static ph::Ref<Game_level_menu_controller> instacne;  // the menu of the current scene
  static bool want_stop_ad;                             // copy of yes_or_no; nothing reads it
  ph::Ref<ph::SceneObject> fadeeffect;                  // the fade before the level-end move
  static int show;                                      // nothing reads it
  // A popup or the darts game holds the game; tap handlers stand aside.
  static inline bool& check_pause_is_true = shared_flags::levelMenuPause;
  bool thisscene = false;               // nothing reads it
  int for_house = 0;                    // nothing reads it
  bool yes_or_no = false;               // copied into want_stop_ad
  static int click_on;                  // nothing reads it
  ph::Ref<ph::AnimationPlayer> tx;      // the level-end animation
  bool off = false;                     // the level-end celebration has been played
  ph::Ref<ph::SceneObject> settingbtn;  // hidden at the level end
  ph::Ref<ph::ParticleEffect> stars;    // the level-end stars

  void clicksetting();
  void clickexit();
  void quit();
  void Homego();
  void playdely();  // timed: the main menu through the loading screen
  void showrate();
  void rateusfun();
  void onclickexitrate();
  void loadnextscene();
  void loadnextscene2();
  void loadnextscene3();
  void waid();   // timed: the first play scene through the loading screen
  void waid2();  // timed: shows the fade

  void onCreate() override;
  void onStart() override;
  void update() override;
};

}  // namespace playhouse
