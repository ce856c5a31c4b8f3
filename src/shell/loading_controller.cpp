/*
 * Turns game time into bar progress each frame and lets two thresholds on that value drive the
 * rest: the first swaps banners and caption for a full-screen advert, the second opens the stored
 * scene. The static index and the static no-advert flag carry the request across the scene change,
 * so they must be set before this screen starts. The flag is cleared when the bar is full, so it
 * covers a single loading. AdShown and opened_ make each threshold act once.
 */
#include "shell/loading_controller.h"

#include "ads/mob_ads_network.h"
#include "platform/core/codec.h"
#include "platform/ui/ui.h"
#include "shell/shell_services.h"

namespace playhouse {

int loading_controller::loadlevelindex = 0;
bool loading_controller::stop_ads_at_play = false;
int loading_controller::count = 0;

void loading_controller::reflect(ph::ClassBuilder<loading_controller>& c) {
  c.field("LoadingBar", &loading_controller::LoadingBar)
      .field("BarSpeed", &loading_controller::BarSpeed)
      .field("Loading_Text", &loading_controller::Loading_Text)
      .field("Loading_AdText", &loading_controller::Loading_AdText)
      .field("ShowBannar", &loading_controller::ShowBannar)
      .field("ShowCustomBanner", &loading_controller::ShowCustomBanner)
      .field("ShowIntertisalAd_AT", &loading_controller::ShowIntertisalAd_AT)
      .field("AdShown", &loading_controller::AdShown)
      .validate([](const loading_controller& l, std::vector<std::string>& problems) {
        if (!l.LoadingBar)
          problems.push_back("LoadingBar: no progress bar: the loading screen would never open its scene");
        if (!(l.BarSpeed > 0)) problems.push_back("BarSpeed: expected more than 0 bar units a second");
      });
}

bool loading_controller::CheckNetWork() const { return ph::screen::networkReachable(); }

void loading_controller::LoadADText() {
  shell::setActive(Loading_AdText, true);
  shell::setActive(Loading_Text, false);
}

void loading_controller::NotLoadAdText() {
  shell::setActive(Loading_AdText, false);
  shell::setActive(Loading_Text, true);
}

// With both choices on, the second block wins: the standard banner is shown, then hidden, and the
// custom one stays. With both off, no banner call is made and whatever was up remains.
void loading_controller::DecideBanner() {
  MobAdsNetwork* ads = shell::ads();
  if (!ads) return;
  if (ShowBannar) {
    ads->ShowBanner();
    ads->HideCustomBanner();
  }
  if (ShowCustomBanner) {
    ads->HideBanner();
    ads->ShowCustomBanner();
  }
}

void loading_controller::CloseAllBanner() {
  if (MobAdsNetwork* ads = shell::ads()) {
    ads->HideBanner();
    ads->HideCustomBanner();
  }
}

void loading_controller::onStart() {
  shell::setTimeScale(1);
  AdShown = false;
  opened_ = false;
  if (ph::ProgressBar* b = LoadingBar.get()) b->setValue(0);
  // The no-advert case is tested first, so it chooses a banner without asking about the network.
  // In the last branch, offline, no banner is requested.
  if (stop_ads_at_play) {
    DecideBanner();
    NotLoadAdText();
  } else if (ph::screen::networkReachable()) {
    LoadADText();
    DecideBanner();
  } else {
    NotLoadAdText();
  }
}

void loading_controller::update() {
  ph::ProgressBar* b = LoadingBar.get();
  // Under a full-screen advert the app is in the background: the bar goes on once it closes,
  // so the next screen never opens behind the advert.
  if (!b || opened_ || ph::Engine::get().appPaused()) return;
  if (b->value() < 1) b->setValue(b->value() + ph::Engine::get().time().deltaTime * BarSpeed);
  // One long frame can cross both thresholds: at the default speed 0.2, a 0.1 s frame takes the
  // bar from 0.98 to 1.0, so the advert is requested here and the scene opened below in the same
  // call.
  if (b->value() >= ShowIntertisalAd_AT && !AdShown && !stop_ads_at_play) {
    AdShown = true;
    CloseAllBanner();
    if (MobAdsNetwork* ads = shell::ads()) ads->ShowInterstitial();
    NotLoadAdText();
    ph::log::info("show interstitial ads");
  }
  if (b->value() == 1) {
    CloseAllBanner();
    stop_ads_at_play = false;
    shell::setTimeScale(1);
    opened_ = true;
    // An index outside the build list would hold the child on this screen for good: the main
    // menu stands in (the engine has logged the bad index).
    if (!ph::Engine::get().loadScene(loadlevelindex)) shell::loadScene(shell::kMainMenu);
  }
}

}  // namespace playhouse
