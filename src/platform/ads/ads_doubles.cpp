/*
 * Plays the advertising networks for tests: requests are queued or logged here, and the test
 * decides when and how each is answered. Primary-network requests wait in queues, taken oldest
 * first and, for loads, by format. Consent holds one waiting update and one waiting form, while
 * the second network logs its calls and keeps the latest listener of each kind. The request has to
 * come before its answer, or the answer finds nothing to act on. Queues and status change before a
 * callback runs, so a callback can read the new state or make another request.
 */
#include "platform/ads/ads_doubles.h"

namespace ph {

bool FakePrimaryNetwork::finishInit() {
  if (inits_.empty()) return false;
  // Taken off the queue before it runs, so a callback that starts another initialisation adds a
  // new entry instead of disturbing this one.
  auto done = std::move(inits_.front());
  inits_.pop_front();
  done();
  return true;
}

// Null comes back both when no load of the format waits and when one was answered without an
// advert; waiting() tells the two apart.
std::shared_ptr<FullScreenAd> FakePrimaryNetwork::answer(const std::string& format, bool fill, bool canShow,
                                                         const std::string& error) {
  for (auto it = loads_.begin(); it != loads_.end(); ++it) {
    if (it->format != format) continue;
    // Moved out and erased before answering: the callback may load again, and that push onto
    // loads_ would invalidate the iterator.
    Pending p = std::move(*it);
    loads_.erase(it);
    p.answer(fill, canShow, error);
    if (!fill) return nullptr;
    if (format == "interstitial") return lastInterstitial;
    if (format == "rewarded") return lastRewarded;
    return lastAppOpen;
  }
  return nullptr;
}

int FakePrimaryNetwork::waiting(const std::string& format) const {
  int n = 0;
  for (const auto& p : loads_) n += p.format == format;
  return n;
}

void FakePrimaryNetwork::doInitialize(std::function<void()> done) {
  initializeCalls++;
  inits_.push_back(std::move(done));
}

std::shared_ptr<BannerView> FakePrimaryNetwork::doCreateBanner() {
  auto b = std::make_shared<FakeBanner>();
  createdBanners.push_back(b);
  return b;
}

namespace {
template <class Fake, class Kind>
std::function<void(bool, bool, const std::string&)> answerer(
    std::shared_ptr<Fake>& last, const std::string& adUnit, AdLoaded<Kind> done,
    std::function<void(AdObjectBase&, const std::string&)> adopt, std::function<void(std::function<void()>)> deliver) {
  // `last` is captured by reference, so the network's own member is updated when the load is
  // answered, not when it is requested.
  return [&last, adUnit, done, adopt, deliver](bool fill, bool canShow, const std::string& error) {
    std::shared_ptr<Fake> ad;
    if (fill) {
      ad = std::make_shared<Fake>();
      adopt(*ad, adUnit);
      ad->canShow = canShow;
      // Set outside deliver(), so answer() can return the advert even if the callback has not run
      // yet.
      last = ad;
    }
    deliver([ad, done, fill, error] {
      if (!done) return;
      if (fill)
        done(ad, std::nullopt);
      else
        done(nullptr, AdError{error});
    });
  };
}
}  // namespace

void FakePrimaryNetwork::doLoadInterstitial(const std::string& adUnit, const AdRequest&,
                                            AdLoaded<InterstitialAd> done) {
  loads_.push_back(
      {"interstitial", adUnit,
       answerer<FakeInterstitial, InterstitialAd>(
           lastInterstitial, adUnit, std::move(done), [this](AdObjectBase& a, const std::string& u) { adopt(a, u); },
           [this](std::function<void()> s) { deliver(std::move(s)); })});
}

void FakePrimaryNetwork::doLoadRewarded(const std::string& adUnit, const AdRequest&, AdLoaded<RewardedAd> done) {
  loads_.push_back(
      {"rewarded", adUnit,
       answerer<FakeRewarded, RewardedAd>(
           lastRewarded, adUnit, std::move(done), [this](AdObjectBase& a, const std::string& u) { adopt(a, u); },
           [this](std::function<void()> s) { deliver(std::move(s)); })});
}

void FakePrimaryNetwork::doLoadAppOpen(const std::string& adUnit, const AdRequest&, AdLoaded<AppOpenAd> done) {
  loads_.push_back(
      {"appOpen", adUnit,
       answerer<FakeAppOpen, AppOpenAd>(
           lastAppOpen, adUnit, std::move(done), [this](AdObjectBase& a, const std::string& u) { adopt(a, u); },
           [this](std::function<void()> s) { deliver(std::move(s)); })});
}

// Only an Unknown status is settled here; a later update keeps a status such as Obtained. An error
// leaves the status as it was.
bool FakeConsent::finishUpdate(std::optional<std::string> error) {
  if (!update_) return false;
  auto done = std::move(update_);
  // Emptied explicitly because a moved-from std::function has an unspecified state, and
  // waitingUpdate() tests it. Doing so before done() also keeps an update requested from inside
  // the callback.
  update_ = {};
  if (!error && statusNow == ConsentStatus::Unknown)
    statusNow = formRequired ? ConsentStatus::Required : ConsentStatus::NotRequired;
  done(error ? std::optional<AdError>(AdError{*error}) : std::nullopt);
  return true;
}

bool FakeConsent::answerForm(bool consent, std::optional<std::string> error) {
  if (!form_) return false;
  auto done = std::move(form_);
  form_ = {};
  // After an error the status stays Required, so the form can be requested again.
  if (!error) statusNow = consent ? ConsentStatus::Obtained : ConsentStatus::Refused;
  done(error ? std::optional<AdError>(AdError{*error}) : std::nullopt);
  return true;
}

void FakeConsent::loadAndShowConsentFormIfRequired(std::function<void(std::optional<AdError>)> done) {
  // Unknown also ends here, so a form appears only after an update has found it Required.
  if (statusNow != ConsentStatus::Required) {
    if (done) done(std::nullopt);
    return;
  }
  formsShown++;
  form_ = std::move(done);
}

void FakeConsent::doUpdate(const ConsentRequestParameters& params, std::function<void(std::optional<AdError>)> done) {
  updates++;
  lastParams = params;
  update_ = std::move(done);
}

int FakeSecondNetwork::count(const std::string& what, const std::string& id) const {
  int n = 0;
  // An empty id matches every call of that kind.
  for (const auto& c : calls) n += c.what == what && (id.empty() || c.id == id);
  return n;
}

void FakeSecondNetwork::finishInit(bool ok) {
  // Set before the listener is told, so isInitialized() is already true inside its callback.
  if (ok) initializedNow = true;
  if (auto l = initListener.lock()) {
    if (ok)
      l->OnInitializationComplete();
    else
      l->OnInitializationFailed("INTERNAL_ERROR", "fake failure");
  }
}
void FakeSecondNetwork::loaded(const std::string& p) {
  if (auto l = loadListener.lock()) l->OnAdLoaded(p);
}
void FakeSecondNetwork::showStart(const std::string& p) {
  if (auto l = showListener.lock()) l->OnShowStart(p);
}
void FakeSecondNetwork::showComplete(const std::string& p, ShowCompletionState s) {
  if (auto l = showListener.lock()) l->OnShowComplete(p, s);
}
void FakeSecondNetwork::showFailure(const std::string& p) {
  if (auto l = showListener.lock()) l->OnShowFailure(p, "NOT_READY", "fake failure");
}

void FakeSecondNetwork::doInitialize(const std::string& gameId, bool testMode,
                                     std::weak_ptr<SecondInitListener> listener) {
  calls.push_back({"initialize", gameId, testMode});
  initListener = std::move(listener);
}
void FakeSecondNetwork::doLoad(const std::string& placement, std::weak_ptr<SecondLoadListener> listener) {
  calls.push_back({"load", placement});
  loadListener = std::move(listener);
}
void FakeSecondNetwork::doShow(const std::string& placement, std::weak_ptr<SecondShowListener> listener) {
  calls.push_back({"show", placement});
  showListener = std::move(listener);
}

FakeAdNetworks FakeAdNetworks::make() {
  FakeAdNetworks f;
  auto p = std::make_unique<FakePrimaryNetwork>();
  auto c = std::make_unique<FakeConsent>();
  auto s = std::make_unique<FakeSecondNetwork>();
  // The plain pointers stay valid after the moves, since moving a unique_ptr does not move its
  // object; they last as long as whoever ends up owning `networks` keeps the fakes.
  f.primary = p.get();
  f.consent = c.get();
  f.second = s.get();
  f.networks.primary = std::move(p);
  f.networks.consent = std::move(c);
  f.networks.second = std::move(s);
  return f;
}

}  // namespace ph
