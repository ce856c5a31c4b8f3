#pragma once
// Advertising: what the ad manager relies on of the primary network (set-up, banner views,
// interstitial, rewarded and app-open adverts with their events), of its consent service, and of
// the second network (placements with load and show listeners). Two implementations ship: the
// scriptable test doubles (ads_doubles.h) and the simulated networks (ads_simulated.h), which draw
// visible placeholders in the window and in headless shots. A real network on a phone plugs in
// behind the same classes.
//
// Threads: a network may call back on threads of its own. The primary network hands its advert
// events to the frame loop once asked to (setEventsOnMainThread), and runOnMainThread()
// hands any step over; both run at the next frame's input stage. Consent and second-network
// callbacks always arrive on the frame thread. Every request goes through the public calls here,
// which record it with its request configuration for the dump, whatever the implementation.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/event.h"
#include "platform/core/reflection.h"
#include "platform/core/types.h"

namespace ph {

enum class AdSize { Banner, SmartBanner, MediumRectangle };  // 320x50, full width x 50, 300x250 (dp)
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
enum class ChildDirected { Unspecified, Yes, No };  // the child-directed treatment tag

template <>
struct EnumNames<AdPosition> {
  static constexpr std::pair<const char*, AdPosition> values[] = {{"top", AdPosition::Top},
                                                                  {"bottom", AdPosition::Bottom},
                                                                  {"topLeft", AdPosition::TopLeft},
                                                                  {"topRight", AdPosition::TopRight},
                                                                  {"bottomLeft", AdPosition::BottomLeft},
                                                                  {"bottomRight", AdPosition::BottomRight},
                                                                  {"center", AdPosition::Center}};
};
template <>
struct EnumNames<ChildDirected> {
  static constexpr std::pair<const char*, ChildDirected> values[] = {
      {"unspecified", ChildDirected::Unspecified}, {"true", ChildDirected::Yes}, {"false", ChildDirected::No}};
};
const char* adSizeName(AdSize s);  // "banner", "smartBanner", "mediumRectangle"
const char* adPositionName(AdPosition p);

// The privacy settings sent with every request: who the audience is and what may be shown.
struct RequestConfiguration {
  ChildDirected childDirected = ChildDirected::Unspecified;
  bool underAgeOfConsent = false;   // the user is treated as under the age of consent
  std::string maxAdContentRating;   // "" (the network's default), "G", "PG", "T" or "MA"
  bool nonPersonalizedAds = false;  // only adverts not chosen by the user's profile
  Json toJson() const;
  bool operator==(const RequestConfiguration&) const = default;
};

// A plain ad request: no keywords, no extras; only the configuration.
struct AdRequest {
  RequestConfiguration configuration;
};

struct AdError {
  std::string message;
};

struct Reward {
  std::string type = "coins";
  double amount = 1;
};

// Hands steps from any thread over to the frame loop. Shared by the service and the networks, so
// a callback that arrives after the service is gone is simply dropped with the queue.
class MainThreadQueue {
 public:
  void post(std::function<void()> step);      // any thread
  std::vector<std::function<void()>> take();  // the frame thread: everything posted so far
  std::size_t pending() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> steps_;
};

// One request of the manager, as the dump lists it.
struct AdRequestRecord {
  long frame = 0;
  std::string network;  // "primary", "consent" or "second"
  std::string format;   // "initialize", "banner", "interstitial", "rewarded", "appOpen", "consentInfo", "load", "show"
  std::string unit;     // ad unit, placement or game identifier
  RequestConfiguration configuration;
};

// What the networks share with the service: the hand-over queue and the records.
class AdHub {
 public:
  MainThreadQueue queue;
  void record(AdRequestRecord r);  // any thread
  void event(std::string text);    // any thread: a line of what the networks did
  std::vector<AdRequestRecord> requests() const;
  std::vector<std::pair<long, std::string>> events() const;
  std::size_t requestCount() const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::vector<AdRequestRecord> requests_;
  std::vector<std::pair<long, std::string>> events_;
  std::size_t dropped_ = 0;
  std::size_t droppedEvents_ = 0;
};

// ---------------------------------------------------------------- the primary network

// Common to the primary network's adverts: a hub link and a delivery that follows the network's
// main-thread switch.
class AdObjectBase {
 public:
  virtual ~AdObjectBase() = default;
  const std::string& adUnit() const { return adUnit_; }

 protected:
  friend class PrimaryNetwork;
  // Runs `step` on the frame thread at the next frame when the network delivers there, else now
  // on the calling thread.
  void deliver(std::function<void()> step);
  std::shared_ptr<AdHub> hub_;
  std::shared_ptr<bool> mainThread_;  // the network's switch, shared with its objects
  std::string adUnit_;
};

// A banner: created with an ad unit, a size and a position; loads adverts into itself.
class BannerView : public AdObjectBase {
 public:
  void loadAd(const AdRequest& request);  // recorded; the view reports each loaded advert
  void show();
  void hide();
  void destroy();  // the view goes; it reports nothing more

  Event<> adLoaded;             // an advert arrived in the view
  Event<AdError> adLoadFailed;  // nothing arrived

  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }
  bool loaded() const { return loaded_; }
  bool visible() const { return visible_; }  // asked to be shown (it appears once loaded)
  bool destroyed() const { return destroyed_; }
  const char* state() const;  // "loading", "shown", "hidden" or "destroyed"

 protected:
  friend class PrimaryNetwork;
  virtual void doLoad(const AdRequest& request) = 0;
  virtual void doShow() {}
  virtual void doHide() {}
  virtual void doDestroy() {}
  // Implementations report through these; they follow the main-thread switch.
  std::weak_ptr<BannerView> weakSelf() const { return self_; }
  void reportLoaded();
  void reportFailed(const AdError& e);

 private:
  std::weak_ptr<BannerView> self_;  // set by the network that made the view
  AdSize size_ = AdSize::Banner;
  AdPosition position_ = AdPosition::Top;
  bool loaded_ = false;
  bool visible_ = true;  // a new view shows itself once loaded, as the network's do
  bool destroyed_ = false;
};

// A full-screen advert object: shown once, then used up.
class FullScreenAd : public AdObjectBase {
 public:
  virtual bool canShowAd() const = 0;  // loaded, not shown yet and not expired
  void destroy();
  bool destroyed() const { return destroyed_; }
  virtual std::string responseInfo() const { return "{}"; }

  Event<> opened;
  Event<> closed;
  Event<AdError> failedToOpen;
  Event<> impression;
  Event<> clicked;
  Event<long long, std::string> paid;  // value in micros, currency code

 protected:
  virtual void doDestroy() {}
  bool destroyed_ = false;
};

class InterstitialAd : public FullScreenAd {
 public:
  virtual void show() = 0;
};
class RewardedAd : public FullScreenAd {
 public:
  virtual void show(std::function<void(Reward)> onReward) = 0;
};
class AppOpenAd : public FullScreenAd {
 public:
  virtual void show() = 0;
};

template <class Ad>
using AdLoaded = std::function<void(std::shared_ptr<Ad> ad, std::optional<AdError> error)>;

class PrimaryNetwork {
 public:
  virtual ~PrimaryNetwork() = default;
  // From now on advert events and load completions run on the frame thread at the next frame.
  void setEventsOnMainThread(bool on) { *mainThread_ = on; }
  bool eventsOnMainThread() const { return *mainThread_; }
  // Sets the network up with the configuration every later request carries as well; `done` runs
  // once it is ready, on a thread of the network's choosing.
  void initialize(const RequestConfiguration& config, std::function<void()> done);
  // Runs `step` on the frame thread at the next frame; safe from any thread.
  void runOnMainThread(std::function<void()> step);
  bool initialized() const { return initialized_; }

  std::shared_ptr<BannerView> createBanner(const std::string& adUnit, AdSize size, AdPosition position);
  void loadInterstitial(const std::string& adUnit, const AdRequest& request, AdLoaded<InterstitialAd> done);
  void loadRewarded(const std::string& adUnit, const AdRequest& request, AdLoaded<RewardedAd> done);
  void loadAppOpen(const std::string& adUnit, const AdRequest& request, AdLoaded<AppOpenAd> done);

  void attach(std::shared_ptr<AdHub> hub) { hub_ = std::move(hub); }
  const std::shared_ptr<AdHub>& hub() const { return hub_; }
  // Live banner views, oldest first (the service's dump).
  std::vector<std::shared_ptr<BannerView>> banners() const;

 protected:
  virtual void doInitialize(std::function<void()> done) = 0;
  virtual std::shared_ptr<BannerView> doCreateBanner() = 0;
  virtual void doLoadInterstitial(const std::string& adUnit, const AdRequest& request,
                                  AdLoaded<InterstitialAd> done) = 0;
  virtual void doLoadRewarded(const std::string& adUnit, const AdRequest& request, AdLoaded<RewardedAd> done) = 0;
  virtual void doLoadAppOpen(const std::string& adUnit, const AdRequest& request, AdLoaded<AppOpenAd> done) = 0;
  // Gives an advert object made by the implementation its hub and switch.
  void adopt(AdObjectBase& ad, const std::string& adUnit);
  // Runs a load completion or event on the frame thread (when switched so) or now.
  void deliver(std::function<void()> step);
  void markInitialized() { initialized_ = true; }

  std::shared_ptr<AdHub> hub_ = std::make_shared<AdHub>();
  std::shared_ptr<bool> mainThread_ = std::make_shared<bool>(false);

 private:
  std::vector<std::weak_ptr<BannerView>> banners_;
  bool initialized_ = false;
};

// ---------------------------------------------------------------- consent

enum class ConsentStatus { Unknown, Required, NotRequired, Obtained, Refused };
const char* consentStatusName(ConsentStatus s);  // "unknown", "required", "notRequired", "obtained", "refused"

struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
};

// The consent service. Its callbacks run on the frame thread.
class ConsentService {
 public:
  virtual ~ConsentService() = default;
  // Refreshes what is known of the user's consent; `done` gets an error or none.
  void update(const ConsentRequestParameters& params, std::function<void(std::optional<AdError>)> done);
  // Shows the consent form when one is required; `done` runs once it is answered (or failed).
  virtual void loadAndShowConsentFormIfRequired(std::function<void(std::optional<AdError>)> done) = 0;
  // Adverts may be requested: consent given, or none needed.
  virtual bool canRequestAds() const = 0;
  virtual ConsentStatus status() const = 0;
  virtual bool formShowing() const { return false; }

  void attach(std::shared_ptr<AdHub> hub) { hub_ = std::move(hub); }

 protected:
  virtual void doUpdate(const ConsentRequestParameters& params, std::function<void(std::optional<AdError>)> done) = 0;
  std::shared_ptr<AdHub> hub_ = std::make_shared<AdHub>();
};

// The consent controller the ad manager holds (set in the scene): gathers consent through the
// engine's consent service and says whether adverts may be requested.
class ConsentController : public Component {
  PH_CLASS(ConsentController, Component)
  // Updates the consent information and, unless adverts may already be requested, shows the form
  // when required; `done` gets the error text, or none. Without a consent service it reports an
  // error. `done` never runs once the controller is gone.
  void GatherConsent(bool underAgeOfConsent, std::function<void(std::optional<std::string>)> done);
  bool CanRequestAds() const;  // false without a consent service
};

// ---------------------------------------------------------------- the second network

enum class ShowCompletionState { Completed, Skipped, Unknown };

class SecondInitListener {
 public:
  virtual ~SecondInitListener() = default;
  virtual void OnInitializationComplete() = 0;
  virtual void OnInitializationFailed(const std::string& error, const std::string& message) = 0;
};
class SecondLoadListener {
 public:
  virtual ~SecondLoadListener() = default;
  virtual void OnAdLoaded(const std::string& placement) = 0;
  virtual void OnAdFailedToLoad(const std::string& placement, const std::string& error, const std::string& message) = 0;
};
class SecondShowListener {
 public:
  virtual ~SecondShowListener() = default;
  virtual void OnShowFailure(const std::string& placement, const std::string& error, const std::string& message) = 0;
  virtual void OnShowStart(const std::string& placement) = 0;
  virtual void OnShowClick(const std::string& placement) = 0;
  virtual void OnShowComplete(const std::string& placement, ShowCompletionState state) = 0;
};

// The second network. Listeners are held weakly: one that is gone is not called. Callbacks run on
// the frame thread.
class SecondNetwork {
 public:
  virtual ~SecondNetwork() = default;
  virtual bool isInitialized() const = 0;
  virtual bool isSupported() const = 0;
  void initialize(const std::string& gameId, bool testMode, const RequestConfiguration& config,
                  std::weak_ptr<SecondInitListener> listener);
  void load(const std::string& placement, const RequestConfiguration& config,
            std::weak_ptr<SecondLoadListener> listener);
  void show(const std::string& placement, const RequestConfiguration& config,
            std::weak_ptr<SecondShowListener> listener);

  void attach(std::shared_ptr<AdHub> hub) { hub_ = std::move(hub); }

 protected:
  virtual void doInitialize(const std::string& gameId, bool testMode, std::weak_ptr<SecondInitListener> listener) = 0;
  virtual void doLoad(const std::string& placement, std::weak_ptr<SecondLoadListener> listener) = 0;
  virtual void doShow(const std::string& placement, std::weak_ptr<SecondShowListener> listener) = 0;
  std::shared_ptr<AdHub> hub_ = std::make_shared<AdHub>();
};

// ---------------------------------------------------------------- the service

// Something a network does each frame (timers, its placeholders' touches) and shows in the dump.
class AdNetworkDriver {
 public:
  virtual ~AdNetworkDriver() = default;
  virtual void frame(Engine& engine) = 0;  // the input stage, after the hand-over queue ran
  virtual void appPause(bool /*paused*/) {}
  virtual void dump(Json& /*section*/) const {}
};

struct AdNetworks {
  std::unique_ptr<PrimaryNetwork> primary;
  std::unique_ptr<ConsentService> consent;
  std::unique_ptr<SecondNetwork> second;
  std::unique_ptr<AdNetworkDriver> driver;  // optional
};

// The advertising service: holds the networks, runs what they handed over to the frame loop, and
// writes the dump's "ads" section.
class Ads : public System {
 public:
  explicit Ads(AdNetworks networks);
  ~Ads() override;

  // Adds the service with these networks (or, without, the simulated networks in their default
  // behaviour) unless the engine has one; returns the service there.
  static Ads& install(Engine& engine);
  static Ads& install(Engine& engine, AdNetworks networks);
  static Ads* current();  // the current engine's ad service, or null

  PrimaryNetwork& primary() { return *networks_.primary; }
  ConsentService& consent() { return *networks_.consent; }
  SecondNetwork& second() { return *networks_.second; }
  AdHub& hub() { return *hub_; }
  AdNetworkDriver* driver() { return networks_.driver.get(); }

  // Runs every handed-over step, then lets the networks' driver take its frame.
  void input() override;
  void appPause(bool paused) override;
  void dumpState(Json& root, const WriteContext& ctx) const override;

 private:
  std::shared_ptr<AdHub> hub_;
  AdNetworks networks_;
};

// The running engine's networks, or null without an ad service (game code reaches them here).
namespace ads {
PrimaryNetwork* primary();
ConsentService* consent();
SecondNetwork* second();
}  // namespace ads

void registerAdClasses();  // ConsentController

}  // namespace ph
