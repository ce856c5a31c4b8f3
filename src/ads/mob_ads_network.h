#pragma once
// The app's one ad manager. Made with the first screen, it keeps its object across every scene
// load; a copy brought by a later load removes itself. It gathers consent, sets up the primary and
// the second network, moves to the main menu 1.5 s of real time after each set-up, shows and hides
// the standard and custom banners on the shell's wish, and shows interstitial, rewarded and
// app-open adverts with the second network as fallback. Every request carries the request
// configuration set on the manager (child-directed treatment, under-age consent, maximum content
// rating, non-personalised adverts).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/ads.h"
#include "platform/core/core.h"

namespace playhouse {

enum class AdSizes { Banner = 0, SmartBanner = 1 };
enum class BannerStatus { Show = 0, Hide = 1 };

class MobAdsNetwork : public ph::Behaviour {
  PH_CLASS(MobAdsNetwork, ph::Behaviour)
  static ph::Event<std::string> OnRewardCompleted;    // a reward notification slot; nothing raises it
  static ph::Ref<MobAdsNetwork> instance;             // the one manager
  std::shared_ptr<ph::InterstitialAd> interstitial1;  // the loaded interstitial, or none
  std::shared_ptr<ph::BannerView> bannerView;         // the standard banner, or none
  std::shared_ptr<ph::BannerView> customBannerView;   // the medium rectangle banner, or none
  std::shared_ptr<ph::RewardedAd> rewardedAd;         // the loaded rewarded advert, or none
  std::shared_ptr<ph::AppOpenAd> appOpenAd;           // the loaded app-open advert, or none
  ph::Ref<ph::ConsentController> _consentController;  // scene
  std::string PackageName;                            // the app's package, for the store page
  bool TestMode = false;                              // the second network's test mode
  std::string VantorIdAndroid;                        // the second network's game identifier on Android
  std::string VantorIdIOS;                            // kept for the data; nothing reads it
  std::string _gameId;                                // the identifier in use: always VantorIdAndroid
  std::string RewardedPlacementId = "Rewarded_Android";
  std::string InterstitialPlacementId = "Interstitial_Android";
  AdSizes _bannerType = AdSizes::Banner;
  ph::AdPosition _bannerPosition = ph::AdPosition::Top;
  BannerStatus statusOfBanner = BannerStatus::Show;                     // the wanted state of the standard banner
  std::string Admob_Banner = "ca-app-pub-3940256099942544/6300978111";  // the published test unit
  ph::AdPosition _customBannerPosition = ph::AdPosition::Top;
  BannerStatus statusOfCustomBanner = BannerStatus::Show;
  std::string Admob_Custom_Banner = "ca-app-pub-3940256099942544/6300978111";
  std::string Admob_Interstitial1 = "ca-app-pub-3940256099942544/1033173712";
  std::string Admob_Rewarded = "ca-app-pub-3940256099942544/5224354917";
  bool AppOpenRequired = false;  // an app-open advert when the app comes back to the foreground
  std::string AdmobAppOpen = "ca-app-pub-3940256099942544/9257395921";
  bool initialized = false;                       // the primary network finished its set-up; nothing reads it
  bool isAdRunning = false;                       // a full-screen advert is on screen
  bool isAdClosed = false;                        // one has just closed: the next return to the foreground shows none
  bool isAppOpenRunning = false;                  // an app-open advert is on screen
  static std::vector<std::string> TestDeviceIds;  // "SIMULATOR" and an empty entry; nothing reads it
  bool isCustomBannerLoaded = false;
  bool isRewardedAdLoaded = false;
  std::function<void()> successAction;  // a rewarded advert earned its reward
  std::function<void()> failAction;     // no rewarded advert could be shown

  // The request configuration sent with every request (scene data; the defaults add nothing).
  ph::ChildDirected tagForChildDirectedTreatment = ph::ChildDirected::Unspecified;
  bool tagForUnderAgeOfConsent = false;  // also passed to the consent update
  std::string maxAdContentRating;        // "", "G", "PG", "T" or "MA"
  bool nonPersonalizedAds = false;

  // ---- set-up and consent ----
  void InitializeAds();  // sets up both networks and schedules the main menu
  void RateUs();         // opens the app's page in the store

  // ---- banners ----
  void ShowBanner();
  void HideBanner();
  void ShowCustomBanner();
  void HideCustomBanner();
  void RequestCustomBanner();
  void RemoveBanner();  // destroys the standard banner view; nothing calls it

  // ---- full-screen adverts ----
  void ShowInterstitial();
  void ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail);
  void ShowRewardedAd();  // shows a loaded primary rewarded advert with no reward step, else requests one
  void ShowVantorRewarded();
  void ShowVantorInterstitial();
  void LoadVantorInterstitial();
  void LoadVantorRewarded();
  void CreateAndLoadRewardedAd();
  void LoadAppOpenAd();
  void ShowAppOpenAd();
  void CheckinterstitialStatus(const std::shared_ptr<ph::InterstitialAd>& ad);
  void CheckRewardAdStatus(const std::shared_ptr<ph::RewardedAd>& ad);
  // Public handlers that nothing subscribes.
  void HandleOnAdClosed1() { RequestInterstitial1(); }
  void HandleUserEarnedReward();
  void HandleRewardedAdClosed() { CreateAndLoadRewardedAd(); }
  void HandleRewardedAdFailedToLoad();
  void HandleOnAdFailedToLoad();

  void onCreate() override;               // the single-instance rule
  void onStart() override;                // InitializeConsentBasedAds
  void onDestroy() override;              // banner views go; late callbacks find nobody
  void onAppPause(bool paused) override;  // the resume rule

  ph::AdRequest request() const;  // a plain request with the manager's configuration

 private:
  class Listener;
  void InitializeConsentBasedAds();
  void ConsentGathered(std::optional<std::string> error);
  void InitializationComplete();
  void RequestBanner();
  void BannerAdLoaded();
  void CustomBannerAdLoaded();
  void RequestInterstitial1();
  void RegisterEventHandlers(const std::shared_ptr<ph::AppOpenAd>& ad);
  ph::Routine LoadMainMenu();
  ph::Routine LoadSceneWithoutAds();
  bool inCharge() const { return instance.get() == this; }

  // Replaces the held advert of a kind: destroys it unless it is on screen, where it stays until it closes.
  template <class Ad>
  void forget(std::shared_ptr<Ad>& held);
  // The opened and failed-to-open handlers of a full-screen advert about to show, with their log
  // lines; keyed, so a second show does not add them twice.
  void watchOpening(ph::FullScreenAd& ad, const char* openedLine, const char* failedLine);

  std::shared_ptr<Listener> listener_;  // the second network's listener; held weakly by the network
  // The full-screen advert asked to show, kept until it closes or fails to open: a set-up that
  // completes meanwhile replaces the held objects, and the advert on screen must still report its close.
  std::shared_ptr<ph::FullScreenAd> onScreen_;
  bool vantorInitStarted_ = false;
};

}  // namespace playhouse

namespace ph {
template <>
struct EnumNames<playhouse::AdSizes> {
  static constexpr std::pair<const char*, playhouse::AdSizes> values[] = {
      {"Banner", playhouse::AdSizes::Banner}, {"SmartBanner", playhouse::AdSizes::SmartBanner}};
};
template <>
struct EnumNames<playhouse::BannerStatus> {
  static constexpr std::pair<const char*, playhouse::BannerStatus> values[] = {{"Show", playhouse::BannerStatus::Show},
                                                                               {"Hide", playhouse::BannerStatus::Hide}};
};
}  // namespace ph
