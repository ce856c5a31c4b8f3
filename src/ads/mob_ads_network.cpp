/*
 * Keeps one ad manager alive across scenes, gathers consent, sets up two ad networks and runs the
 * banners. onCreate settles which copy is in charge and onStart asks for consent; if adverts are
 * allowed, InitializeAds starts the networks and InitializationComplete requests the first
 * adverts. Both outcomes of the consent answer start a delayed move to the main menu. Callbacks
 * reach the manager through a Ref that they test first, and a banner that finishes loading follows
 * the status left by the last show or hide call.
 */
#include "ads/mob_ads_network.h"

#include <exception>

#include "ads/mob_ads_listener.h"
#include "platform/core/codec.h"
#include "platform/core/screen.h"
#include "platform/store/store.h"

namespace playhouse {

ph::Event<std::string> MobAdsNetwork::OnRewardCompleted;
// Shared by all copies of the manager: onCreate reads it to decide whether a newcomer stays or
// goes.
ph::Ref<MobAdsNetwork> MobAdsNetwork::instance;
std::vector<std::string> MobAdsNetwork::TestDeviceIds{"SIMULATOR", ""};

namespace {
constexpr int kMainMenu = 2;
constexpr double kMenuDelay = 1.5;  // seconds of real time
}  // namespace

// Each string is the name a member is registered under and is separate from the C++ name, so
// renaming one does not rename the other. ShowRewardedAd needs the cast because it has two
// overloads, and the cast picks the one without arguments.
void MobAdsNetwork::reflect(ph::ClassBuilder<MobAdsNetwork>& c) {
  c.field("_consentController", &MobAdsNetwork::_consentController)
      .field("PackageName", &MobAdsNetwork::PackageName)
      .field("TestMode", &MobAdsNetwork::TestMode)
      .field("VantorIdAndroid", &MobAdsNetwork::VantorIdAndroid)
      .field("VantorIdIOS", &MobAdsNetwork::VantorIdIOS)
      .field("_gameId", &MobAdsNetwork::_gameId)
      .field("RewardedPlacementId", &MobAdsNetwork::RewardedPlacementId)
      .field("InterstitialPlacementId", &MobAdsNetwork::InterstitialPlacementId)
      .field("_bannerType", &MobAdsNetwork::_bannerType)
      .field("_bannerPosition", &MobAdsNetwork::_bannerPosition)
      .field("statusOfBanner", &MobAdsNetwork::statusOfBanner)
      .field("Admob_Banner", &MobAdsNetwork::Admob_Banner)
      .field("_customBannerPosition", &MobAdsNetwork::_customBannerPosition)
      .field("statusOfCustomBanner", &MobAdsNetwork::statusOfCustomBanner)
      .field("Admob_Custom_Banner", &MobAdsNetwork::Admob_Custom_Banner)
      .field("Admob_Interstitial1", &MobAdsNetwork::Admob_Interstitial1)
      .field("Admob_Rewarded", &MobAdsNetwork::Admob_Rewarded)
      .field("AppOpenRequired", &MobAdsNetwork::AppOpenRequired)
      .field("AdmobAppOpen", &MobAdsNetwork::AdmobAppOpen)
      .field("initialized", &MobAdsNetwork::initialized)
      .field("isAdRunning", &MobAdsNetwork::isAdRunning)
      .field("isAdClosed", &MobAdsNetwork::isAdClosed)
      .field("isAppOpenRunning", &MobAdsNetwork::isAppOpenRunning)
      .field("isCustomBannerLoaded", &MobAdsNetwork::isCustomBannerLoaded)
      .field("isRewardedAdLoaded", &MobAdsNetwork::isRewardedAdLoaded)
      .field("tagForChildDirectedTreatment", &MobAdsNetwork::tagForChildDirectedTreatment)
      .field("tagForUnderAgeOfConsent", &MobAdsNetwork::tagForUnderAgeOfConsent)
      .field("maxAdContentRating", &MobAdsNetwork::maxAdContentRating)
      .field("nonPersonalizedAds", &MobAdsNetwork::nonPersonalizedAds)
      .step("InitializeAds", &MobAdsNetwork::InitializeAds)
      .step("RateUs", &MobAdsNetwork::RateUs)
      .step("ShowBanner", &MobAdsNetwork::ShowBanner)
      .step("HideBanner", &MobAdsNetwork::HideBanner)
      .step("ShowCustomBanner", &MobAdsNetwork::ShowCustomBanner)
      .step("HideCustomBanner", &MobAdsNetwork::HideCustomBanner)
      .step("RequestCustomBanner", &MobAdsNetwork::RequestCustomBanner)
      .step("RemoveBanner", &MobAdsNetwork::RemoveBanner)
      .step("ShowInterstitial", &MobAdsNetwork::ShowInterstitial)
      .step("ShowRewardedAd", static_cast<void (MobAdsNetwork::*)()>(&MobAdsNetwork::ShowRewardedAd))
      .step("ShowVantorRewarded", &MobAdsNetwork::ShowVantorRewarded)
      .step("ShowVantorInterstitial", &MobAdsNetwork::ShowVantorInterstitial)
      .step("LoadVantorInterstitial", &MobAdsNetwork::LoadVantorInterstitial)
      .step("LoadVantorRewarded", &MobAdsNetwork::LoadVantorRewarded)
      .step("CreateAndLoadRewardedAd", &MobAdsNetwork::CreateAndLoadRewardedAd)
      .step("LoadAppOpenAd", &MobAdsNetwork::LoadAppOpenAd)
      .step("ShowAppOpenAd", &MobAdsNetwork::ShowAppOpenAd)
      .step("HandleOnAdClosed1", &MobAdsNetwork::HandleOnAdClosed1)
      .step("HandleUserEarnedReward", &MobAdsNetwork::HandleUserEarnedReward)
      .step("HandleRewardedAdClosed", &MobAdsNetwork::HandleRewardedAdClosed)
      .step("HandleRewardedAdFailedToLoad", &MobAdsNetwork::HandleRewardedAdFailedToLoad)
      .step("HandleOnAdFailedToLoad", &MobAdsNetwork::HandleOnAdFailedToLoad)
      .validate([](const MobAdsNetwork& m, std::vector<std::string>& problems) {
        // Problems are collected, not thrown, so one run can report both a missing controller and
        // a bad rating.
        if (!m._consentController) problems.push_back("_consentController: the manager needs its consent controller");
        static const char* const ratings[] = {"", "G", "PG", "T", "MA"};
        // The match is exact and case counts: "PG" passes, "pg" is reported.
        bool known = false;
        for (const char* r : ratings) known = known || m.maxAdContentRating == r;
        if (!known) problems.push_back("maxAdContentRating: expected \"\", \"G\", \"PG\", \"T\" or \"MA\"");
      });
}

// Built afresh from the fields on each call, so a changed consent or rating field applies from the
// next request on. The set-up and the second network take only its configuration part.
ph::AdRequest MobAdsNetwork::request() const {
  return {{tagForChildDirectedTreatment, tagForUnderAgeOfConsent, maxAdContentRating, nonPersonalizedAds}};
}

// ---------------------------------------------------------------- life

void MobAdsNetwork::onCreate() {
  ph::Engine& engine = ph::Engine::get();
  engine.keepAcrossLoads(object());
  // A later copy asks for its own destruction and returns before it touches instance or makes a
  // listener. The destroyed() test lets a new manager take over from one that is already on its
  // way out.
  if (MobAdsNetwork* first = instance.get(); first && first != this && !first->destroyed()) {
    engine.destroy(object());  // the first manager stays in charge
    return;
  }
  instance = this;
  // Made here, before onStart can lead to InitializeAds, which hands it to the second network.
  listener_ = std::make_shared<Listener>(this);
}

void MobAdsNetwork::onStart() {
  if (!inCharge()) return;  // a copy waiting to go
  InitializeConsentBasedAds();
}

void MobAdsNetwork::onDestroy() {
  // The listener goes first: the manager owns it, so second-network callbacks arriving during the
  // rest of the teardown find nobody.
  listener_.reset();
  // The loop goes over the addresses of the two members, so reset clears the members themselves
  // and not copies.
  for (auto* view : {&bannerView, &customBannerView})
    if (*view) {
      (*view)->destroy();
      view->reset();
    }
  // The three adverts have different types, so they are listed as pointers to their common base; a
  // null one is skipped. The owning members are reset only after all three have been destroyed.
  for (ph::FullScreenAd* ad :
       std::initializer_list<ph::FullScreenAd*>{interstitial1.get(), rewardedAd.get(), appOpenAd.get()})
    if (ad) ad->destroy();
  interstitial1.reset();
  rewardedAd.reset();
  appOpenAd.reset();
}

// ---------------------------------------------------------------- consent and set-up

void MobAdsNetwork::InitializeConsentBasedAds() {
  ph::ConsentController* consent = _consentController.get();
  if (!consent) {
    ph::log::warning("MobAdsNetwork: no consent controller is set; consent cannot be gathered");
    return;
  }
  // Consent from before may already allow adverts, so the set-up does not wait for the gathering
  // below. ConsentGathered may then call InitializeAds a second time, which is why the set-up and
  // the requests have to bear repeating.
  if (consent->CanRequestAds()) InitializeAds();
  ph::Ref<MobAdsNetwork> self(this);
  consent->GatherConsent(tagForUnderAgeOfConsent, [self](std::optional<std::string> error) {
    if (MobAdsNetwork* m = self.get()) m->ConsentGathered(std::move(error));
  });
}

void MobAdsNetwork::ConsentGathered(std::optional<std::string> error) {
  // An error is recorded but does not decide the outcome: CanRequestAds below does, so adverts can
  // still start after a failed gathering if they are allowed.
  if (error) {
    ph::log::error("Failed to gather consent with error: " + *error);
    ph::store::setInt("Consent", 0);
  } else {
    ph::log::info("Consent information updated.");
  }
  ph::ConsentController* consent = _consentController.get();
  if (consent && consent->CanRequestAds())
    InitializeAds();
  else
    startRoutine(LoadSceneWithoutAds());
}

// The path without adverts waits as long as LoadMainMenu, so the menu comes after the same delay
// either way. The wait is in real time.
ph::Routine MobAdsNetwork::LoadSceneWithoutAds() {
  co_await ph::wait::realSeconds(kMenuDelay);
  (void)ph::Engine::get().loadScene(kMainMenu);  // a build list without the menu is logged by the engine
}

ph::Routine MobAdsNetwork::LoadMainMenu() {
  co_await ph::wait::realSeconds(kMenuDelay);
  (void)ph::Engine::get().loadScene(kMainMenu);  // a build list without the menu is logged by the engine
}

void MobAdsNetwork::InitializeAds() {
  ph::PrimaryNetwork* primary = ph::ads::primary();
  ph::SecondNetwork* second = ph::ads::second();
  // Both networks are needed: if either is missing, neither is set up, and only the move to the
  // menu goes ahead.
  if (primary && second) {
    primary->setEventsOnMainThread(true);
    ph::Ref<MobAdsNetwork> self(this);
    // The completion may come on a network thread: only the hand-over happens there (the network
    // calling it is alive, and the handle is only read on the frame thread).
    primary->initialize(request().configuration, [self, primary] {
      // The manager is looked up inside the second lambda, on the main thread, because it may have
      // gone between the network's answer and this call.
      primary->runOnMainThread([self] {
        if (MobAdsNetwork* m = self.get()) m->InitializationComplete();
      });
    });
    _gameId = VantorIdAndroid;
    // Once per run: a second set-up while the first is still on its way would initialise it twice.
    if (!vantorInitStarted_ && !second->isInitialized() && second->isSupported()) {
      // Set before the call, so a repeated InitializeAds skips this block even while
      // isInitialized() is still false. It is not lowered here again, so a failed start is not
      // repeated by a later set-up.
      vantorInitStarted_ = true;
      ph::RequestConfiguration config = request().configuration;
      second->initialize(_gameId, TestMode, config, listener_);
    }
  } else {
    ph::log::warning("MobAdsNetwork: there is no ad service; no network is set up");
  }
  // Started without waiting for the networks, so a slow or absent one does not hold up the menu.
  startRoutine(LoadMainMenu());
}

// Can run twice, once for each completed set-up. Each request below first drops the view or advert
// it replaces, so a second run does not pile them up.
void MobAdsNetwork::InitializationComplete() {
  initialized = true;
  RequestBanner();
  RequestCustomBanner();
  RequestInterstitial1();
  CreateAndLoadRewardedAd();
  LoadAppOpenAd();
}

void MobAdsNetwork::RateUs() { ph::screen::openUrl("https://play.google.com/store/apps/details?id=" + PackageName); }

// ---------------------------------------------------------------- banners

void MobAdsNetwork::ShowBanner() {
  // The status is stored before the view is looked at, because there may be none yet. In that case
  // RequestBanner makes one, and BannerAdLoaded reads the status when the advert arrives.
  statusOfBanner = BannerStatus::Show;
  if (bannerView)
    bannerView->show();
  else
    RequestBanner();
}

void MobAdsNetwork::HideBanner() {
  // Remembered even without a view, so a banner that finishes loading after this call is hidden on
  // arrival.
  statusOfBanner = BannerStatus::Hide;
  if (bannerView) bannerView->hide();
}

void MobAdsNetwork::ShowCustomBanner() {
  statusOfCustomBanner = BannerStatus::Show;
  if (customBannerView)
    customBannerView->show();
  else
    RequestCustomBanner();
}

void MobAdsNetwork::HideCustomBanner() {
  statusOfCustomBanner = BannerStatus::Hide;
  if (customBannerView) customBannerView->hide();
}

void MobAdsNetwork::RequestBanner() {
  ph::PrimaryNetwork* primary = ph::ads::primary();
  if (!primary) return;
  if (bannerView) {
    bannerView->destroy();
    bannerView.reset();
  }
  // Every type other than SmartBanner gets the standard banner size.
  const ph::AdSize size = _bannerType == AdSizes::SmartBanner ? ph::AdSize::SmartBanner : ph::AdSize::Banner;
  bannerView = primary->createBanner(Admob_Banner, size, _bannerPosition);
  if (!bannerView) return;
  ph::Ref<MobAdsNetwork> self(this);
  // Added before loadAd, so an answer that comes during that call is not missed.
  bannerView->adLoaded.add(this, nullptr, [self] {
    if (MobAdsNetwork* m = self.get()) m->BannerAdLoaded();
  });
  bannerView->loadAd(request());
}

void MobAdsNetwork::BannerAdLoaded() {
  // Only Hide keeps a loaded banner out of sight. Any other status shows it, and ShowBanner then
  // sets the status to Show.
  if (statusOfBanner != BannerStatus::Hide)
    ShowBanner();
  else if (bannerView)
    bannerView->hide();
}

void MobAdsNetwork::RequestCustomBanner() {
  ph::PrimaryNetwork* primary = ph::ads::primary();
  if (!primary) return;
  if (customBannerView) {
    customBannerView->destroy();
    customBannerView.reset();
  }
  // The size is fixed here; _bannerType applies to the other banner only.
  customBannerView = primary->createBanner(Admob_Custom_Banner, ph::AdSize::MediumRectangle, _customBannerPosition);
  if (!customBannerView) return;
  ph::Ref<MobAdsNetwork> self(this);
  customBannerView->adLoaded.add(this, nullptr, [self] {
    if (MobAdsNetwork* m = self.get()) m->CustomBannerAdLoaded();
  });
  customBannerView->loadAd(request());
}

void MobAdsNetwork::CustomBannerAdLoaded() {
  if (statusOfCustomBanner == BannerStatus::Hide) {
    if (customBannerView) customBannerView->hide();
  } else {
    ShowCustomBanner();
  }
  // Set whether the banner was shown or hidden: it says that an advert has arrived, not that it is
  // visible.
  isCustomBannerLoaded = true;
}

// Removes the plain banner only and leaves statusOfBanner as it was; the custom banner stays.
void MobAdsNetwork::RemoveBanner() {
  try {
    if (bannerView) {
      bannerView->destroy();
      // Forgotten too, so a later ShowBanner makes a new view instead of showing a dead one.
      bannerView.reset();
    }
  } catch (const std::exception& e) {
    ph::log::info(e.what());
  }
}

}  // namespace playhouse
