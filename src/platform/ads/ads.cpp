/*
 * Puts a recording layer in front of the advert networks: a request is noted in the AdHub and then
 * passed to the implementation's own do-method. Results come back either directly or through the
 * hub's queue, which Ads::input empties once a frame before the driver runs. The service, the
 * networks and the adverts they adopt share the hub by shared pointer, so a late callback still
 * has a queue to post to. The Ads constructor attaches that hub; until then a network records into
 * one of its own.
 */
#include "platform/ads/ads.h"

#include "platform/ads/ads_simulated.h"
#include "platform/core/codec.h"
#include "platform/core/log.h"

namespace ph {

namespace {
// Long runs (the soak) would grow the records without end; the dump keeps the latest ones.
constexpr std::size_t kMaxRecords = 20000;

// Records made while no engine exists carry frame 0.
long currentFrame() { return Engine::hasInstance() ? Engine::get().time().frameCount : 0; }
}  // namespace

const char* adSizeName(AdSize s) {
  switch (s) {
    case AdSize::Banner:
      return "banner";
    case AdSize::SmartBanner:
      return "smartBanner";
    case AdSize::MediumRectangle:
      return "mediumRectangle";
  }
  return "banner";
}

// Searches the table that reflection uses, so the dump and the data spell a position alike. A
// value outside the table reads as top.
const char* adPositionName(AdPosition p) {
  for (const auto& [n, v] : EnumNames<AdPosition>::values)
    if (v == p) return n;
  return "top";
}

const char* consentStatusName(ConsentStatus s) {
  switch (s) {
    case ConsentStatus::Unknown:
      return "unknown";
    case ConsentStatus::Required:
      return "required";
    case ConsentStatus::NotRequired:
      return "notRequired";
    case ConsentStatus::Obtained:
      return "obtained";
    case ConsentStatus::Refused:
      return "refused";
  }
  return "unknown";
}

Json RequestConfiguration::toJson() const {
  // Written as text because the tag has three states; a boolean could not tell unspecified from
  // false.
  const char* child = "unspecified";
  for (const auto& [n, v] : EnumNames<ChildDirected>::values)
    if (v == childDirected) child = n;
  return {{"childDirected", child},
          {"underAgeOfConsent", underAgeOfConsent},
          {"maxAdContentRating", maxAdContentRating},
          {"nonPersonalizedAds", nonPersonalizedAds}};
}

// ---------------------------------------------------------------- hand-over and records

void MainThreadQueue::post(std::function<void()> step) {
  std::lock_guard lock(mutex_);
  steps_.push_back(std::move(step));
}

std::vector<std::function<void()>> MainThreadQueue::take() {
  std::lock_guard lock(mutex_);
  // The swap empties the queue, and the lock is released on return, before the caller runs a
  // single step. A step that posts again therefore cannot deadlock on the mutex.
  return std::exchange(steps_, {});
}

std::size_t MainThreadQueue::pending() const {
  std::lock_guard lock(mutex_);
  return steps_.size();
}

void AdHub::record(AdRequestRecord r) {
  std::lock_guard lock(mutex_);
  // The older half goes in one cut, so the vector is shifted once per 10000 additions instead of
  // on each one. At 20000 records the next call drops 10000, which leaves 10001 after the push and
  // adds 10000 to dropped_.
  if (requests_.size() >= kMaxRecords) {
    requests_.erase(requests_.begin(), requests_.begin() + kMaxRecords / 2);
    dropped_ += kMaxRecords / 2;
  }
  requests_.push_back(std::move(r));
}

void AdHub::event(std::string text) {
  std::lock_guard lock(mutex_);
  if (events_.size() >= kMaxRecords) {
    events_.erase(events_.begin(), events_.begin() + kMaxRecords / 2);
    droppedEvents_ += kMaxRecords / 2;
  }
  events_.emplace_back(currentFrame(), std::move(text));
}

// Returns a copy made under the lock, so the caller can walk it while other threads go on
// recording.
std::vector<AdRequestRecord> AdHub::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<std::pair<long, std::string>> AdHub::events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

std::size_t AdHub::requestCount() const {
  std::lock_guard lock(mutex_);
  // Trimmed records still count: after the first cut this gives 10000 + 10001 = 20001.
  return dropped_ + requests_.size();
}

void AdHub::clear() {
  std::lock_guard lock(mutex_);
  requests_.clear();
  events_.clear();
  dropped_ = droppedEvents_ = 0;
}

// ---------------------------------------------------------------- primary network

void AdObjectBase::deliver(std::function<void()> step) {
  // The switch is read at each delivery, not when the advert is made. Until a network adopts the
  // object both pointers are null, and the step runs at once.
  if (mainThread_ && *mainThread_ && hub_)
    hub_->queue.post(std::move(step));
  else
    step();
}

void BannerView::loadAd(const AdRequest& request) {
  if (destroyed_) return;
  if (hub_) hub_->record({currentFrame(), "primary", "banner", adUnit(), request.configuration});
  doLoad(request);
}

void BannerView::show() {
  if (destroyed_) return;
  visible_ = true;
  doShow();
}

void BannerView::hide() {
  if (destroyed_) return;
  visible_ = false;
  doHide();
}

void BannerView::destroy() {
  if (destroyed_) return;
  // Set before anything else is torn down, so a nested destroy, or a report still waiting in the
  // queue, finds the view destroyed and does nothing.
  destroyed_ = true;
  visible_ = false;
  adLoaded.clear();
  adLoadFailed.clear();
  doDestroy();
}

// The order of the tests matters: a view asked to show before its advert arrives still reads as
// loading, and destroyed outranks everything.
const char* BannerView::state() const {
  if (destroyed_) return "destroyed";
  if (!loaded_) return "loading";
  return visible_ ? "shown" : "hidden";
}

void BannerView::reportLoaded() {
  // The view may be destroyed (or the whole network gone) by the time this runs: a weak handle.
  std::weak_ptr<BannerView> self = self_;
  deliver([self] {
    auto v = self.lock();
    if (!v || v->destroyed_) return;
    // Set before the event is raised, so a handler that asks for state() no longer gets loading.
    v->loaded_ = true;
    v->adLoaded.raise();
  });
}

// A failure leaves loaded_ alone: a view that already holds an advert keeps its state when a later
// load brings nothing.
void BannerView::reportFailed(const AdError& e) {
  std::weak_ptr<BannerView> self = self_;
  deliver([self, e] {
    auto v = self.lock();
    if (!v || v->destroyed_) return;
    v->adLoadFailed.raise(e);
  });
}

void FullScreenAd::destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  doDestroy();
}

void PrimaryNetwork::initialize(const RequestConfiguration& config, std::function<void()> done) {
  hub_->record({currentFrame(), "primary", "initialize", "", config});
  doInitialize([this, done = std::move(done)] {
    // Marked first, so that code in done already finds initialized() true.
    markInitialized();
    if (done) done();
  });
}

void PrimaryNetwork::runOnMainThread(std::function<void()> step) { hub_->queue.post(std::move(step)); }

// The switch is made together with the network and needs no null test here, whereas an advert
// object has none until it is adopted.
void PrimaryNetwork::deliver(std::function<void()> step) {
  if (*mainThread_)
    hub_->queue.post(std::move(step));
  else
    step();
}

void PrimaryNetwork::adopt(AdObjectBase& ad, const std::string& adUnit) {
  ad.hub_ = hub_;
  // The pointer is shared, not the value, so turning the switch later also changes how adverts
  // made earlier report.
  ad.mainThread_ = mainThread_;
  ad.adUnit_ = adUnit;
}

std::shared_ptr<BannerView> PrimaryNetwork::createBanner(const std::string& adUnit, AdSize size, AdPosition position) {
  std::shared_ptr<BannerView> v = doCreateBanner();
  if (!v) return nullptr;
  adopt(*v, adUnit);
  v->size_ = size;
  v->position_ = position;
  // Reports go through this handle. It must be set before the first load, or reportLoaded and
  // reportFailed would lock nothing and drop the result.
  v->self_ = v;
  // The list is pruned only when a banner is created, so views that end in between stay in it
  // until the next call; banners() filters them out for its readers.
  std::erase_if(banners_, [](const std::weak_ptr<BannerView>& w) {
    auto s = w.lock();
    return !s || s->destroyed();
  });
  // Held weakly, so the list never keeps a view alive by itself.
  banners_.push_back(v);
  return v;
}

std::vector<std::shared_ptr<BannerView>> PrimaryNetwork::banners() const {
  std::vector<std::shared_ptr<BannerView>> out;
  for (const auto& w : banners_)
    if (auto s = w.lock(); s && !s->destroyed()) out.push_back(std::move(s));
  return out;
}

void PrimaryNetwork::loadInterstitial(const std::string& adUnit, const AdRequest& request,
                                      AdLoaded<InterstitialAd> done) {
  // Recorded before the request goes out, so the entry stands even when the load fails or never
  // answers.
  hub_->record({currentFrame(), "primary", "interstitial", adUnit, request.configuration});
  doLoadInterstitial(adUnit, request, std::move(done));
}

void PrimaryNetwork::loadRewarded(const std::string& adUnit, const AdRequest& request, AdLoaded<RewardedAd> done) {
  hub_->record({currentFrame(), "primary", "rewarded", adUnit, request.configuration});
  doLoadRewarded(adUnit, request, std::move(done));
}

void PrimaryNetwork::loadAppOpen(const std::string& adUnit, const AdRequest& request, AdLoaded<AppOpenAd> done) {
  hub_->record({currentFrame(), "primary", "appOpen", adUnit, request.configuration});
  doLoadAppOpen(adUnit, request, std::move(done));
}

// ---------------------------------------------------------------- consent and second network

void ConsentService::update(const ConsentRequestParameters& params, std::function<void(std::optional<AdError>)> done) {
  // Built for the record alone: only the age tag is filled in, so the child tag of a consent entry
  // reads unspecified.
  RequestConfiguration c;
  c.underAgeOfConsent = params.tagForUnderAgeOfConsent;
  hub_->record({currentFrame(), "consent", "consentInfo", "", c});
  doUpdate(params, std::move(done));
}

void SecondNetwork::initialize(const std::string& gameId, bool testMode, const RequestConfiguration& config,
                               std::weak_ptr<SecondInitListener> listener) {
  hub_->record({currentFrame(), "second", "initialize", gameId, config});
  doInitialize(gameId, testMode, std::move(listener));
}

void SecondNetwork::load(const std::string& placement, const RequestConfiguration& config,
                         std::weak_ptr<SecondLoadListener> listener) {
  hub_->record({currentFrame(), "second", "load", placement, config});
  doLoad(placement, std::move(listener));
}

void SecondNetwork::show(const std::string& placement, const RequestConfiguration& config,
                         std::weak_ptr<SecondShowListener> listener) {
  hub_->record({currentFrame(), "second", "show", placement, config});
  doShow(placement, std::move(listener));
}

// ---------------------------------------------------------------- consent controller

void ConsentController::reflect(ClassBuilder<ConsentController>&) {}

// Works in up to two steps: refresh the consent information, then offer the form if adverts still
// may not be requested. The first error ends the chain. An empty result means only that no step
// failed; whether adverts are allowed has to be asked through CanRequestAds.
void ConsentController::GatherConsent(bool underAgeOfConsent, std::function<void(std::optional<std::string>)> done) {
  Ads* ads = Ads::current();
  if (!ads) {
    log::warning("Ads: consent cannot be gathered: there is no ad service");
    if (done) done(std::string("no consent service"));
    return;
  }
  // Captured in place of a bare this, so each callback can tell whether the component still exists
  // before it goes on.
  Ref<ConsentController> self(this);
  ads->consent().update({underAgeOfConsent}, [self, done](std::optional<AdError> updateError) {
    if (!self || !done) return;
    if (updateError) return done(updateError->message);
    // Looked up again because the service may have gone while the update was under way.
    Ads* now = Ads::current();
    if (!now) return;
    if (now->consent().canRequestAds()) return done(std::nullopt);
    now->consent().loadAndShowConsentFormIfRequired([self, done](std::optional<AdError> formError) {
      if (!self) return;
      // The outer callback has already turned back an empty done, so it can be called here without
      // a test.
      done(formError ? std::optional<std::string>(formError->message) : std::nullopt);
    });
  });
}

bool ConsentController::CanRequestAds() const {
  Ads* ads = Ads::current();
  return ads && ads->consent().canRequestAds();
}

// ---------------------------------------------------------------- the service

Ads::Ads(AdNetworks networks) : hub_(std::make_shared<AdHub>()), networks_(std::move(networks)) {
  // All three networks are dereferenced at once and must be present; only the driver may be null.
  // Attaching replaces the hub each network made for itself, so their records and queued steps
  // meet in one place.
  networks_.primary->attach(hub_);
  networks_.consent->attach(hub_);
  networks_.second->attach(hub_);
}

Ads::~Ads() = default;

Ads& Ads::install(Engine& engine) {
  // Asked here as well as in the overload, so that no simulated networks are built when a service
  // already exists.
  if (Ads* a = engine.system<Ads>()) return *a;
  return install(engine, makeSimulatedNetworks(SimulationSettings{}));
}

Ads& Ads::install(Engine& engine, AdNetworks networks) {
  if (Ads* a = engine.system<Ads>()) return *a;  // the networks given later are dropped
  return engine.addSystem(std::make_unique<Ads>(std::move(networks)));
}

Ads* Ads::current() { return Engine::hasInstance() ? Engine::get().system<Ads>() : nullptr; }

namespace ads {
PrimaryNetwork* primary() {
  Ads* a = Ads::current();
  return a ? &a->primary() : nullptr;
}
ConsentService* consent() {
  Ads* a = Ads::current();
  return a ? &a->consent() : nullptr;
}
SecondNetwork* second() {
  Ads* a = Ads::current();
  return a ? &a->second() : nullptr;
}
}  // namespace ads

void Ads::input() {
  // A step may hand over more (a close that requests the next advert): those wait a frame.
  std::shared_ptr<AdHub> hub = hub_;
  // Steps run in the order they were posted, outside the queue's lock.
  for (auto& step : hub->queue.take()) step();
  if (networks_.driver) networks_.driver->frame(Engine::get());
}

void Ads::appPause(bool paused) {
  if (networks_.driver) networks_.driver->appPause(paused);
}

void Ads::dumpState(Json& root, const WriteContext&) const {
  Json s = Json::object();
  // The standard banner is the latest view of another size than the medium rectangle.
  std::string banner = "none", custom = "none";
  Json banners = Json::array();
  // Views come oldest first and later ones overwrite earlier ones. With a Banner shown, a
  // MediumRectangle loading and then a SmartBanner hidden, banner ends as hidden and customBanner
  // as loading. Destroyed views are not listed, so none also covers a banner that has been
  // destroyed.
  for (const auto& v : networks_.primary->banners()) {
    (v->size() == AdSize::MediumRectangle ? custom : banner) = v->state();
    banners.push_back({{"adUnit", v->adUnit()},
                       {"size", adSizeName(v->size())},
                       {"position", adPositionName(v->position())},
                       {"state", v->state()}});
  }
  s["banner"] = banner;
  s["customBanner"] = custom;
  s["banners"] = std::move(banners);
  s["consent"] = {{"status", consentStatusName(networks_.consent->status())},
                  {"canRequestAds", networks_.consent->canRequestAds()},
                  {"formShowing", networks_.consent->formShowing()}};
  s["primary"] = {{"initialized", networks_.primary->initialized()},
                  {"eventsOnMainThread", networks_.primary->eventsOnMainThread()}};
  s["second"] = {{"supported", networks_.second->isSupported()}, {"initialized", networks_.second->isInitialized()}};
  Json requests = Json::array();
  for (const auto& r : hub_->requests())
    requests.push_back({{"frame", r.frame},
                        {"network", r.network},
                        {"format", r.format},
                        {"unit", r.unit},
                        {"configuration", r.configuration.toJson()}});
  // Can be larger than the list written next to it, which holds just the records still kept.
  s["requestCount"] = hub_->requestCount();
  s["requests"] = std::move(requests);
  Json events = Json::array();
  for (const auto& [frame, text] : hub_->events()) events.push_back({{"frame", frame}, {"text", text}});
  s["events"] = std::move(events);
  // The driver gets the section last, so a key it writes replaces one of the same name set above.
  if (networks_.driver) networks_.driver->dump(s);
  root["ads"] = std::move(s);
}

void registerAdClasses() { registerClass<ConsentController>(); }

}  // namespace ph
