#pragma once
// Scriptable test doubles of the advertising networks: nothing answers until a test says so.
// Tests answer loads, open and close adverts and drive the listeners, from the frame thread or
// from a thread of their own (primary-network answers follow the main-thread switch as a real
// network's do).
//
//   auto fakes = ph::FakeAdNetworks::make();
//   ph::Ads::install(engine, std::move(fakes.networks));
//   fakes.primary->finishInit();
//   fakes.primary->answer("interstitial", true);
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/ads.h"

namespace ph {

// A full-screen advert whose events the test raises.
template <class Base>
class FakeAd : public Base {
 public:
  bool canShow = true;  // what canShowAd() answers while not destroyed
  int shows = 0;
  std::function<void(Reward)> onReward;  // the rewarded show's callback

  bool canShowAd() const override { return canShow && !this->destroyed(); }
  std::string responseInfo() const override { return "{\"network\": \"fake\"}"; }
  // The advert's events, as the network raises them; a destroyed advert reports nothing more.
  void open() {
    raise([this] { this->opened.raise(); });
  }
  void close() {
    raise([this] { this->closed.raise(); });
  }
  void failToOpen(const std::string& message) {
    raise([this, message] { this->failedToOpen.raise({message}); });
  }
  void earnReward() {
    raise([this] {
      if (onReward) onReward(Reward{});
    });
  }
  void pay(long long micros, const std::string& currency) {
    raise([this, micros, currency] { this->paid.raise(micros, currency); });
  }

 private:
  void raise(std::function<void()> event) {
    this->deliver([this, event] {
      if (!this->destroyed()) event();
    });
  }
};

class FakeInterstitial final : public FakeAd<InterstitialAd> {
 public:
  void show() override { shows++; }
};
class FakeRewarded final : public FakeAd<RewardedAd> {
 public:
  void show(std::function<void(Reward)> reward) override {
    shows++;
    onReward = std::move(reward);
  }
};
class FakeAppOpen final : public FakeAd<AppOpenAd> {
 public:
  void show() override { shows++; }
};

class FakeBanner final : public BannerView {
 public:
  int loads = 0;
  void finishLoad(bool fill) { fill ? reportLoaded() : reportFailed({"No fill."}); }

 protected:
  void doLoad(const AdRequest&) override { loads++; }
};

class FakePrimaryNetwork final : public PrimaryNetwork {
 public:
  int initializeCalls = 0;
  std::vector<std::shared_ptr<FakeBanner>> createdBanners;  // every view made, oldest first

  // Answers the oldest initialisation waiting; false when none waits.
  bool finishInit();
  // Answers the oldest load of a format ("interstitial", "rewarded", "appOpen"): an advert, or the
  // error. Returns the advert made (or null); false-y when no load of that format waits.
  std::shared_ptr<FullScreenAd> answer(const std::string& format, bool fill, bool canShow = true,
                                       const std::string& error = "No fill.");
  int waiting(const std::string& format) const;  // loads of that format not answered yet
  std::shared_ptr<FakeInterstitial> lastInterstitial;
  std::shared_ptr<FakeRewarded> lastRewarded;
  std::shared_ptr<FakeAppOpen> lastAppOpen;

 protected:
  void doInitialize(std::function<void()> done) override;
  std::shared_ptr<BannerView> doCreateBanner() override;
  void doLoadInterstitial(const std::string& adUnit, const AdRequest&, AdLoaded<InterstitialAd> done) override;
  void doLoadRewarded(const std::string& adUnit, const AdRequest&, AdLoaded<RewardedAd> done) override;
  void doLoadAppOpen(const std::string& adUnit, const AdRequest&, AdLoaded<AppOpenAd> done) override;

 private:
  struct Pending {
    std::string format;
    std::string adUnit;
    std::function<void(bool fill, bool canShow, const std::string& error)> answer;
  };
  std::deque<std::function<void()>> inits_;
  std::deque<Pending> loads_;
};

class FakeConsent final : public ConsentService {
 public:
  ConsentStatus statusNow = ConsentStatus::Unknown;
  bool formRequired = true;  // the update finds that a form must be shown (else: not required)
  int updates = 0;
  int formsShown = 0;
  std::optional<ConsentRequestParameters> lastParams;

  // Answers the waiting update: an error, or the status it finds.
  bool finishUpdate(std::optional<std::string> error = std::nullopt);
  // Answers the form shown: consent given or refused, or the form's error.
  bool answerForm(bool consent, std::optional<std::string> error = std::nullopt);
  bool waitingUpdate() const { return bool(update_); }

  void loadAndShowConsentFormIfRequired(std::function<void(std::optional<AdError>)> done) override;
  bool canRequestAds() const override {
    return statusNow == ConsentStatus::Obtained || statusNow == ConsentStatus::NotRequired;
  }
  ConsentStatus status() const override { return statusNow; }
  bool formShowing() const override { return bool(form_); }

 protected:
  void doUpdate(const ConsentRequestParameters& params, std::function<void(std::optional<AdError>)> done) override;

 private:
  std::function<void(std::optional<AdError>)> update_;
  std::function<void(std::optional<AdError>)> form_;
};

class FakeSecondNetwork final : public SecondNetwork {
 public:
  bool initializedNow = false;
  bool supported = true;
  struct Call {
    std::string what;  // "initialize", "load" or "show"
    std::string id;    // game identifier or placement
    bool testMode = false;
  };
  std::vector<Call> calls;
  std::weak_ptr<SecondInitListener> initListener;
  std::weak_ptr<SecondLoadListener> loadListener;
  std::weak_ptr<SecondShowListener> showListener;

  int count(const std::string& what, const std::string& id = "") const;
  // Drive the listeners as the network would (nothing happens when the listener is gone).
  void finishInit(bool ok = true);
  void loaded(const std::string& placement);
  void showStart(const std::string& placement);
  void showComplete(const std::string& placement, ShowCompletionState state);
  void showFailure(const std::string& placement);

  bool isInitialized() const override { return initializedNow; }
  bool isSupported() const override { return supported; }

 protected:
  void doInitialize(const std::string& gameId, bool testMode, std::weak_ptr<SecondInitListener> listener) override;
  void doLoad(const std::string& placement, std::weak_ptr<SecondLoadListener> listener) override;
  void doShow(const std::string& placement, std::weak_ptr<SecondShowListener> listener) override;
};

struct FakeAdNetworks {
  AdNetworks networks;  // give these to Ads::install
  FakePrimaryNetwork* primary = nullptr;
  FakeConsent* consent = nullptr;
  FakeSecondNetwork* second = nullptr;
  static FakeAdNetworks make();
};

}  // namespace ph
