#pragma once
// The loading screen, through which every move between screens passes. It fills its bar at a
// fixed speed of game time, decides which banner shows meanwhile, asks for one full-screen advert
// shortly before the bar is full (unless the move came from the main menu's play button), and
// opens the scene that the previous screen stored in loadlevelindex.
#include "platform/core/core.h"

namespace ph {
class ProgressBar;
}

namespace playhouse {

class loading_controller : public ph::Behaviour {
  PH_CLASS(loading_controller, ph::Behaviour)
  ph::Ref<ph::ProgressBar> LoadingBar;      // the loading bar
  float BarSpeed = 0.2f;                    // bar units a second of game time (5 s to fill)
  ph::Ref<ph::SceneObject> Loading_Text;    // the plain loading caption
  ph::Ref<ph::SceneObject> Loading_AdText;  // the caption that announces an advert
  bool ShowBannar = false;                  // the standard banner while loading
  bool ShowCustomBanner = true;             // the custom (medium rectangle) banner while loading
  float ShowIntertisalAd_AT = 0.99f;        // the bar value at which the full-screen advert is asked for
  static bool stop_ads_at_play;             // the coming loading shows no full-screen advert and no advert caption
  static int loadlevelindex;                // build index the loading screen opens when its bar is full
  static int count;                         // nothing reads it

  bool CheckNetWork() const;  // the network is reachable; nothing calls it

  void onStart() override;
  void update() override;

 private:
  void LoadADText();
  void NotLoadAdText();
  void DecideBanner();
  void CloseAllBanner();
  bool AdShown = false;  // this loading's full-screen advert has been asked for
  bool opened_ = false;  // the target has been asked for: once per loading
};

}  // namespace playhouse
