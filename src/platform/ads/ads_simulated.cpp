/*
 * Stands in for two advert networks, a consent service and the driver that gives them time,
 * touches and a picture on screen. The four objects share one SimState: requests draw their
 * outcome from its seeded generator and queue a timer, and a show call merely claims its single
 * showing slot. The driver's frame() then moves things on in a fixed order: due timers, touches, a
 * pending resume, the form's timed answer, presenting or finishing an advert, and last the touch
 * cover. Results reach the game through the hub's queue or straight from the timer step, which may
 * run on a Worker thread. The layout functions at the end serve both drawing and hit testing, so
 * what is drawn is what can be tapped.
 */
#include "platform/ads/ads_simulated.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "platform/core/codec.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"

namespace ph {

namespace {

// Runs a job on a thread of its own and waits for it, so a callback comes from another thread
// while the frame stays reproducible: what it hands over always lands at the same frame.
class Worker {
 public:
  Worker() : thread_([this] { loop(); }) {}
  // The flag is set under the mutex so that loop() cannot check its condition, miss the change and
  // then sleep through the notify. A job already handed over still runs, because loop() looks at
  // busy_ before stop_.
  ~Worker() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }
  // Blocks until loop() has cleared busy_, so one job slot is enough. A job must not call run() on
  // its own worker: the thread that should pick up the new job would be the one waiting for it.
  void run(std::function<void()> job) {
    std::unique_lock lock(mutex_);
    job_ = std::move(job);
    busy_ = true;
    cv_.notify_all();
    cv_.wait(lock, [this] { return !busy_; });
  }

 private:
  void loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
      cv_.wait(lock, [this] { return busy_ || stop_; });
      if (busy_) {
        auto job = std::move(job_);
        // The mutex is free while the job runs, but is taken again before busy_ changes. The local
        // job is destroyed with the lock held, so its captures are gone before run() can return.
        lock.unlock();
        job();
        lock.lock();
        busy_ = false;
        cv_.notify_all();
      } else if (stop_) {
        return;
      }
    }
  }
  std::mutex mutex_;
  std::condition_variable cv_;
  std::function<void()> job_;
  bool busy_ = false;
  bool stop_ = false;
  // Declared last because members are built in order of declaration: loop() starts at once and
  // uses the mutex, the condition variable and the flags above.
  std::thread thread_;
};

// The flag is shared and read at delivery, so a change made after the request still counts. When
// it is false the step runs right here, on whichever thread the caller is on.
void deliverVia(const std::shared_ptr<AdHub>& hub, const std::shared_ptr<bool>& mainThread,
                std::function<void()> step) {
  if (*mainThread)
    hub->queue.post(std::move(step));
  else
    step();
}

// None doubles as "the showing slot is free"; ready() and doShow() both test for it.
enum class ShowKind { None, Interstitial, Rewarded, AppOpen, Second };
const char* showKindName(ShowKind k) {
  switch (k) {
    case ShowKind::None:
      return "none";
    case ShowKind::Interstitial:
      return "interstitial";
    case ShowKind::Rewarded:
      return "rewarded";
    case ShowKind::AppOpen:
      return "appOpen";
    case ShowKind::Second:
      return "second";
  }
  return "none";
}

class SimPrimary;
class SimFullScreen;

// The one full-screen slot, used by both networks. From the show call until the driver's next
// present() it is claimed but not yet presented. The weak pointers mean that showing an advert
// does not keep it or its listener alive.
struct Showing {
  ShowKind kind = ShowKind::None;
  std::weak_ptr<SimFullScreen> ad;
  std::string placement;                       // the second network's
  std::weak_ptr<SecondShowListener> listener;  // the second network's
  std::function<void(Reward)> onReward;
  bool presented = false;
  // In real time, set by present(); meaningless while presented is false.
  double closeAt = 0;
};

// Everything the networks, the consent service and the driver share. An earlier answer in the
// settings becomes the starting status; other values leave it Unknown, which lets the consent
// update decide by region.
struct SimState {
  explicit SimState(const SimulationSettings& settings) : s(settings), rng(settings.seed) {
    if (s.previous == "obtained") status = ConsentStatus::Obtained;
    if (s.previous == "refused") status = ConsentStatus::Refused;
  }
  SimulationSettings s;
  // One generator serves all the draws, so adding, removing or reordering a draw changes each
  // later outcome for the same seed.
  std::mt19937_64 rng;
  // The sequence number settles the order of steps that fall due at the same moment.
  struct Timer {
    double due;
    std::uint64_t seq;
    std::function<void()> step;
    bool offThread;
  };
  std::vector<Timer> timers;
  std::uint64_t seq = 0;
  std::unique_ptr<Worker> worker;
  SimPrimary* primary = nullptr;  // cleared when the driver goes
  std::shared_ptr<AdHub> hub;     // for consent and second-network callbacks (always the frame thread)

  Showing showing;
  bool closeTapped = false;
  // Set by finish() when the closed event must come before the app resumes; frame() acts on it one
  // frame later.
  bool resumePending = false;
  // True only while the pause is the advert's own doing, so resume() does not lift a pause that
  // somebody else set.
  bool pausedByAd = false;

  ConsentStatus status = ConsentStatus::Unknown;
  bool formShowing = false;
  // Negative means that no timed answer is coming and the form waits for a touch.
  double formAnswerAt = -1;
  std::function<void(std::optional<AdError>)> formDone;

  bool secondInit = false;
  std::map<std::string, bool> secondLoaded;

  static double now() { return Engine::hasInstance() ? Engine::get().time().realtime : 0; }
  // The number lies in [0, 1), so a chance of 0 fails and a chance of 1 succeeds every time.
  bool chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(rng) < p; }
  // An empty or reversed range gives its minimum and uses up no random number, which leaves the
  // later draws of the seed as they were.
  double draw(const Seconds& d) {
    if (d.max <= d.min) return d.min;
    return std::uniform_real_distribution<double>(d.min, d.max)(rng);
  }
  // A step of the network after a delay of real time, made on its own thread now and then.
  void after(double delay, std::function<void()> step) {
    // With offThread at 0 the test stops before chance(), so switching the feature off also takes
    // its draws out of the sequence.
    timers.push_back({now() + delay, seq++, std::move(step), s.offThread > 0 && chance(s.offThread)});
  }
  void toFrame(std::function<void()> step);  // the hand-over to the frame loop
  void note(const std::string& text);        // a line of what the network did, for the dump
};

// ---------------------------------------------------------------- primary

class SimBanner final : public BannerView {
 public:
  explicit SimBanner(std::weak_ptr<SimState> st) : st_(std::move(st)) {}

 protected:
  // The outcome is settled now and reported later. The step holds the banner weakly, so one
  // released before the delay is over gets no report. The report is made directly in the timer
  // step, on the Worker's thread if the timer was drawn that way.
  void doLoad(const AdRequest&) override {
    auto st = st_.lock();
    if (!st) return;
    const FormatBehaviour& b = st->s.banner;
    const bool fill = st->chance(b.fill);
    std::weak_ptr<BannerView> self = weakSelf();
    std::string error = b.error;
    st->after(st->draw(b.delay), [self, fill, error] {
      auto v = std::static_pointer_cast<SimBanner>(self.lock());
      if (!v) return;
      if (fill)
        v->reportLoaded();
      else
        v->reportFailed({error});
    });
    st->note("primary banner load " + adUnit());
  }

 private:
  std::weak_ptr<SimState> st_;
};

// The behaviour common to the three full-screen kinds. It does not derive from FullScreenAd
// itself; ad() and post() are its way to the advert's events and delivery, supplied by SimAd.
class SimFullScreen : public std::enable_shared_from_this<SimFullScreen> {
 public:
  SimFullScreen(std::weak_ptr<SimState> st, ShowKind kind, bool canShow)
      : st_(std::move(st)), kind_(kind), canShow_(canShow) {}
  virtual ~SimFullScreen() = default;
  virtual FullScreenAd& ad() = 0;
  virtual const FullScreenAd& ad() const = 0;
  virtual void post(std::function<void()> step) = 0;
  // An advert can be shown once, and not while another one, of either network, holds the slot.
  bool ready() const {
    auto st = st_.lock();
    return st && loaded && !shown_ && canShow_ && !ad().destroyed() && st->showing.kind == ShowKind::None;
  }
  // Claims the slot and returns; the driver's frame() presents the advert and later finishes it.
  // If the advert is not ready, the slot is left alone and failedToOpen goes out through post().
  void begin(std::function<void(Reward)> onReward) {
    auto st = st_.lock();
    if (!st) return;
    if (!ready()) {
      FullScreenAd* a = &ad();
      // The raw pointer is part of the same object, so it may be used as long as the weak pointer
      // can be locked.
      std::weak_ptr<SimFullScreen> self = weak_from_this();
      post([self, a] {
        if (const auto keep = self.lock()) a->failedToOpen.raise({"The ad is not ready to be shown."});
      });
      return;
    }
    shown_ = true;
    st->showing = Showing{};
    st->showing.kind = kind_;
    st->showing.ad = weak_from_this();
    st->showing.onReward = std::move(onReward);
    // A tap left over from the previous advert would otherwise close this one as soon as it is up.
    st->closeTapped = false;
    st->note(std::string("primary ") + showKindName(kind_) + " show " + ad().adUnit());
  }
  // Set by the load step just before the caller is told.
  bool loaded = false;

 private:
  std::weak_ptr<SimState> st_;
  ShowKind kind_;
  // Drawn at load time and fixed from then on: an advert may load well and still refuse to be
  // shown.
  bool canShow_;
  bool shown_ = false;
};

class SimPrimary final : public PrimaryNetwork {
 public:
  explicit SimPrimary(std::shared_ptr<SimState> st) : st_(std::move(st)) {}
  // Opens the list of banners to the driver's overlay pass.
  std::vector<std::shared_ptr<BannerView>> liveBanners() const { return banners(); }

 protected:
  // Calls done straight from the timer step, without going through the frame queue.
  void doInitialize(std::function<void()> done) override {
    st_->after(st_->draw(st_->s.initDelay), [done] { done(); });
    st_->note("primary initialize");
  }
  std::shared_ptr<BannerView> doCreateBanner() override { return std::make_shared<SimBanner>(st_); }
  void doLoadInterstitial(const std::string& unit, const AdRequest&, AdLoaded<InterstitialAd> done) override {
    load<InterstitialAd>(unit, ShowKind::Interstitial, st_->s.interstitial, std::move(done));
  }
  void doLoadRewarded(const std::string& unit, const AdRequest&, AdLoaded<RewardedAd> done) override {
    load<RewardedAd>(unit, ShowKind::Rewarded, st_->s.rewarded, std::move(done));
  }
  void doLoadAppOpen(const std::string& unit, const AdRequest&, AdLoaded<AppOpenAd> done) override {
    load<AppOpenAd>(unit, ShowKind::AppOpen, st_->s.appOpen, std::move(done));
  }

 private:
  template <class Kind>
  void load(const std::string& unit, ShowKind kind, const FormatBehaviour& b, AdLoaded<Kind> done);
  // Shared with the consent service, the second network and the driver.
  std::shared_ptr<SimState> st_;
};

// The service gives the networks its hub once it is made; until then they use their first one.
void SimState::toFrame(std::function<void()> step) { (primary ? primary->hub() : hub)->queue.post(std::move(step)); }
void SimState::note(const std::string& text) { (primary ? primary->hub() : hub)->event(text); }

// The three full-screen kinds: one simulation each, differing only in their show calls.
template <class Kind>
class SimAd : public Kind, public SimFullScreen {
 public:
  using SimFullScreen::SimFullScreen;
  FullScreenAd& ad() override { return *this; }
  const FullScreenAd& ad() const override { return *this; }
  // The base is a template parameter, so deliver() is found only through this->.
  void post(std::function<void()> step) override { this->deliver(std::move(step)); }
  bool canShowAd() const override { return ready(); }
  std::string responseInfo() const override { return "{\"network\": \"simulated\"}"; }
};
class SimInterstitialAd final : public SimAd<InterstitialAd> {
 public:
  using SimAd::SimAd;
  void show() override { begin({}); }
};
class SimRewardedAd final : public SimAd<RewardedAd> {
 public:
  using SimAd::SimAd;
  void show(std::function<void(Reward)> onReward) override { begin(std::move(onReward)); }
};
class SimAppOpenAd final : public SimAd<AppOpenAd> {
 public:
  using SimAd::SimAd;
  void show() override { begin({}); }
};

// Maps an advert interface to its simulated class for load(). The general template has no body, so
// a kind without a specialisation fails to compile.
template <class Kind>
struct SimOf;
template <>
struct SimOf<InterstitialAd> {
  using type = SimInterstitialAd;
};
template <>
struct SimOf<RewardedAd> {
  using type = SimRewardedAd;
};
template <>
struct SimOf<AppOpenAd> {
  using type = SimAppOpenAd;
};

// Draws fill, then canShow, then the delay; that order is part of what a seed reproduces. The
// advert is made before the outcome is reported and lives in the timer's step; without a fill the
// caller gets a null pointer and the error, and the advert goes with the step.
template <class Kind>
void SimPrimary::load(const std::string& unit, ShowKind kind, const FormatBehaviour& b, AdLoaded<Kind> done) {
  const bool fill = st_->chance(b.fill);
  const bool canShow = st_->chance(b.canShow);
  auto ad = std::make_shared<typename SimOf<Kind>::type>(st_, kind, canShow);
  adopt(*ad, unit);
  // Copied so that the delayed step does not need this object.
  auto hub = hub_;
  auto mainThread = mainThread_;
  std::string error = b.error;
  st_->note(std::string("primary ") + showKindName(kind) + " load " + unit);
  st_->after(st_->draw(b.delay), [hub, mainThread, ad, fill, error, done] {
    deliverVia(hub, mainThread, [ad, fill, error, done] {
      if (!done) return;
      if (!fill) return done(nullptr, AdError{error});
      // Must come before done, so that a caller who shows the advert from inside the callback
      // finds it ready.
      ad->loaded = true;
      done(ad, std::nullopt);
    });
  });
}

// ---------------------------------------------------------------- consent

class SimConsent final : public ConsentService {
 public:
  explicit SimConsent(std::shared_ptr<SimState> st) : st_(std::move(st)) {}
  // Refused, Required and Unknown all answer no.
  bool canRequestAds() const override {
    return st_->status == ConsentStatus::Obtained || st_->status == ConsentStatus::NotRequired;
  }
  ConsentStatus status() const override { return st_->status; }
  bool formShowing() const override { return st_->formShowing; }
  // Ends in one of three ways: no form is required and done gets no error, the form fails by
  // setting and done gets that error, or the form goes up and done is kept until answerForm().
  void loadAndShowConsentFormIfRequired(std::function<void(std::optional<AdError>)> done) override {
    auto st = st_;
    if (st->status != ConsentStatus::Required) {
      st->toFrame([done] {
        if (done) done(std::nullopt);
      });
      return;
    }
    // The status stays Required here, so a later call tries the form again.
    if (!st->s.formError.empty()) {
      std::string e = st->s.formError;
      st->toFrame([done, e] {
        if (done) done(AdError{e});
      });
      return;
    }
    st->formShowing = true;
    st->formDone = std::move(done);
    // For example, shown at 20 s with 3 answerSeconds the form answers itself at 23 s. The answer
    // "consent" then consents and other values refuse.
    st->formAnswerAt = st->s.answer == "touch" ? -1 : SimState::now() + st->s.answerSeconds;
    st->note("consent form shown");
  }

 protected:
  // Makes two hops: the timer step, perhaps on the Worker's thread, only posts, and the status
  // changes on the frame queue. The state is held weakly and checked at both, since it may go in
  // between.
  void doUpdate(const ConsentRequestParameters&, std::function<void(std::optional<AdError>)> done) override {
    std::weak_ptr<SimState> weak = st_;
    st_->after(st_->draw(st_->s.consentDelay), [weak, done] {
      auto st = weak.lock();
      if (!st) return;
      st->toFrame([weak, done] {
        auto st = weak.lock();
        if (!st || !done) return;
        if (!st->s.updateError.empty()) return done(AdError{st->s.updateError});
        // An earlier answer is kept: with previous "refused" the status stays Refused even in
        // region "eea", and no form comes up. Only Unknown turns into Required or NotRequired.
        if (st->status == ConsentStatus::Unknown)
          st->status = st->s.region == "eea" ? ConsentStatus::Required : ConsentStatus::NotRequired;
        done(std::nullopt);
      });
    });
  }

 private:
  std::shared_ptr<SimState> st_;
};

// ---------------------------------------------------------------- second network

class SimSecond final : public SecondNetwork {
 public:
  explicit SimSecond(std::shared_ptr<SimState> st) : st_(std::move(st)) {}
  bool isInitialized() const override { return st_->secondInit; }
  bool isSupported() const override { return st_->s.secondSupported; }

 protected:
  // Takes the same two hops as the consent update, so listeners are called from the frame queue.
  void doInitialize(const std::string& gameId, bool testMode, std::weak_ptr<SecondInitListener> listener) override {
    std::weak_ptr<SimState> weak = st_;
    st_->note("second initialize " + gameId + (testMode ? " (test mode)" : ""));
    st_->after(st_->draw(st_->s.secondInitDelay), [weak, listener] {
      if (auto st = weak.lock())
        st->toFrame([weak, listener] {
          auto st = weak.lock();
          if (!st) return;
          if (!st->s.secondInitError.empty()) {
            if (auto l = listener.lock()) l->OnInitializationFailed("INTERNAL_ERROR", st->s.secondInitError);
            // secondInit stays false, so later loads are answered with NOT_INITIALIZED.
            return;
          }
          // Set before the listener is told, because it may start a load from that very call and
          // doLoad() checks this flag.
          st->secondInit = true;
          if (auto l = listener.lock()) l->OnInitializationComplete();
        });
    });
  }
  // Without initialisation it answers through the queue with no delay and no draw.
  void doLoad(const std::string& placement, std::weak_ptr<SecondLoadListener> listener) override {
    std::weak_ptr<SimState> weak = st_;
    if (!st_->secondInit) {
      st_->toFrame([listener, placement] {
        if (auto l = listener.lock())
          l->OnAdFailedToLoad(placement, "NOT_INITIALIZED", "The network is not initialised.");
      });
      return;
    }
    const bool fill = st_->chance(st_->s.secondAds.fill);
    std::string error = st_->s.secondAds.error;
    st_->note("second load " + placement);
    st_->after(st_->draw(st_->s.secondAds.delay), [weak, listener, placement, fill, error] {
      if (auto st = weak.lock())
        st->toFrame([weak, listener, placement, fill, error] {
          auto st = weak.lock();
          if (!st) return;
          // Recorded even if the listener has gone. A load without a fill leaves an earlier loaded
          // mark in place.
          if (fill) st->secondLoaded[placement] = true;
          if (auto l = listener.lock()) {
            if (fill)
              l->OnAdLoaded(placement);
            else
              l->OnAdFailedToLoad(placement, "NO_FILL", error);
          }
        });
    });
  }
  // Like begin() of the primary network, it only claims the slot; a refusal is posted to the
  // listener.
  void doShow(const std::string& placement, std::weak_ptr<SecondShowListener> listener) override {
    auto& st = *st_;
    // Looking up an unknown placement adds it as false, which is why dump() lists only the entries
    // that are true.
    const bool ready = st.secondInit && st.secondLoaded[placement] && st.showing.kind == ShowKind::None;
    if (!ready || st.s.secondResult == "failed") {
      // A simulated player failure uses up the loaded advert. A NOT_READY refusal, say because
      // another advert is up, keeps it for the next try.
      if (ready) st.secondLoaded[placement] = false;
      const std::string code = ready ? "VIDEO_PLAYER_ERROR" : "NOT_READY";
      st.toFrame([listener, placement, code] {
        if (auto l = listener.lock()) l->OnShowFailure(placement, code, "The placement cannot be shown.");
      });
      return;
    }
    st.secondLoaded[placement] = false;
    st.showing = Showing{};
    st.showing.kind = ShowKind::Second;
    st.showing.placement = placement;
    st.showing.listener = std::move(listener);
    st.closeTapped = false;
    st.note("second show " + placement);
  }

 private:
  std::shared_ptr<SimState> st_;
};

// ---------------------------------------------------------------- the driver: time, touches, drawing

bool inside(const ScreenRect& r, glm::vec2 p) {
  // Points on the edges count as inside.
  return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h;
}

class SimDriver final : public AdNetworkDriver {
 public:
  SimDriver(std::shared_ptr<SimState> st, SimPrimary* primary) : st_(std::move(st)) {
    st_->primary = primary;
    // The pass holds the state weakly and draw() is static, so drawing does not depend on the
    // driver's lifetime.
    std::weak_ptr<SimState> weak = st_;
    // A pass of its own name: a driver that replaces this one must not lose its pass when this goes.
    static int drivers = 0;
    pass_ = "ads#" + std::to_string(++drivers);
    setOverlayPass(pass_, 100, [weak](Renderer& r) {
      if (auto st = weak.lock()) draw(*st, r);
    });
  }
  // Takes away what the driver put into the engine, then drops the steps still waiting and joins
  // the worker's thread. With primary cleared, toFrame() and note() turn to the state's own hub
  // instead of a pointer that may dangle.
  ~SimDriver() override {
    setOverlayPass(pass_, 100, {});
    if (SceneObject* cover = cover_.get(); cover && Engine::hasInstance()) Engine::get().destroy(*cover);
    st_->primary = nullptr;
    st_->timers.clear();
    st_->worker.reset();
  }

  // The order matters: touches come before the closing test, so a tap on the close button ends the
  // advert in the same frame. The cover comes last, so that it follows the state this frame has
  // produced.
  void frame(Engine& engine) override {
    SimState& st = *st_;
    runTimers();
    touches();
    const double now = SimState::now();
    // Tested before finish() can set it, which puts the resume one frame after the close.
    if (st.resumePending) {
      st.resumePending = false;
      resume(engine);
    }
    if (st.formShowing && st.formAnswerAt >= 0 && now + 1e-9 >= st.formAnswerAt) answerForm(st.s.answer == "consent");
    if (st.showing.kind != ShowKind::None) {
      // An advert is presented in one frame and finished in a later one at the earliest, even with
      // adSeconds at 0.
      if (!st.showing.presented)
        present(engine, now);
      else if (st.closeTapped || now + 1e-9 >= st.showing.closeAt)
        finish(engine, now);
    }
    cover(engine);
  }

  void dump(Json& section) const override {
    Json loaded = Json::array();
    for (const auto& [p, l] : st_->secondLoaded)
      if (l) loaded.push_back(p);
    section["simulation"] = {{"showing", showKindName(st_->showing.kind)},
                             {"formShowing", st_->formShowing},
                             {"pausedByAd", st_->pausedByAd},
                             {"secondLoaded", std::move(loaded)},
                             {"timers", st_->timers.size()}};
  }

 private:
  // Due steps are moved out first, since a step may queue another timer and so reallocate the
  // vector being walked. A timer added meanwhile waits for the next frame, even with no delay.
  void runTimers() {
    SimState& st = *st_;
    const double now = SimState::now();
    std::vector<SimState::Timer> due;
    for (auto it = st.timers.begin(); it != st.timers.end();) {
      if (it->due <= now + 1e-9) {
        due.push_back(std::move(*it));
        it = st.timers.erase(it);
      } else {
        ++it;
      }
    }
    // Earlier due times go first and ties follow the order of queueing: of (1.0, seq 5), (1.0, seq
    // 3) and (0.9, seq 7), the order is 7, 3, 5.
    std::sort(due.begin(), due.end(),
              [](const auto& a, const auto& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
    for (auto& t : due) {
      if (t.offThread) {
        // The thread is made when a step first needs it. run() waits, so the order just sorted
        // holds across both threads.
        if (!st.worker) st.worker = std::make_unique<Worker>();
        st.worker->run(std::move(t.step));
      } else {
        t.step();
      }
    }
  }

  // An advert that has claimed the slot but is not presented yet does not count.
  bool overlayUp() const { return st_->formShowing || (st_->showing.kind != ShowKind::None && st_->showing.presented); }

  // On a phone the form and the full-screen advert are screens of their own: the game under them
  // gets none of their touches. A screen-wide UI control above every canvas stands in for that
  // (the touch hub and the UI leave presses on a control alone) while they are up, and until
  // every finger that went down on them has lifted.
  void cover(Engine& engine) {
    const bool wanted = overlayUp() || !fingers_.empty();
    SceneObject* c = cover_.get();
    if (!wanted) {
      // Switched off and kept, so the next advert or form can use it again.
      if (c && c->activeSelf()) c->setActive(false);
      return;
    }
    if (!c) {
      Engine::LoadScope scope;
      SceneObject& root = engine.createObject("Test Ad cover");
      engine.keepAcrossLoads(root);
      root.addComponent<Canvas>().sortingOrder = 1 << 24;
      SceneObject& area = engine.createObject("area", &root.transform());
      auto& r = area.addComponent<RectPlacement>();
      // Anchors from corner to corner with no extra size stretch the area over the whole canvas.
      r.anchor = {0, 0};
      r.anchorMax = {1, 1};
      r.size = {0, 0};
      area.addComponent<Image>().color = {0, 0, 0, 0};
      cover_ = &root;
      c = &root;
    }
    if (!c->activeSelf()) c->setActive(true);
  }

  void touches() {
    SimState& st = *st_;
    // Runs even when nothing is up: a finger that outlasts the advert must still be removed here,
    // or cover() would keep the game blocked.
    for (const Touch& t : input::touches())
      if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) fingers_.erase(t.fingerId);
    if (!overlayUp()) return;
    const SimulatedLayout l = SimulatedLayout::of(screen::width(), screen::height());
    for (const Touch& t : input::touches()) {
      if (t.phase != TouchPhase::Began) continue;
      fingers_.insert(t.fingerId);
      // The form takes touches ahead of an advert, matching draw(), which paints it on top.
      if (st.formShowing) {
        if (inside(l.consentButton, t.position))
          answerForm(true);
        else if (inside(l.refuseButton, t.position))
          answerForm(false);
      } else if (inside(l.closeButton, t.position)) {
        // Only noted here; frame() calls finish() after the touches.
        st.closeTapped = true;
      } else {
        clicked();
      }
    }
  }

  void answerForm(bool consent) {
    SimState& st = *st_;
    // A tap and the timed answer can fall in the same frame; the second one stops here.
    if (!st.formShowing) return;
    st.formShowing = false;
    st.status = consent ? ConsentStatus::Obtained : ConsentStatus::Refused;
    st.note(consent ? "consent form answered: consent" : "consent form answered: do not consent");
    // Emptied before the callback is queued, so a form shown later starts with a slot of its own.
    auto done = std::move(st.formDone);
    st.formDone = {};
    st.toFrame([done] {
      if (done) done(std::nullopt);
    });
  }

  // With no advert in the slot the weak pointer is empty and nothing is raised.
  void clicked() {
    SimState& st = *st_;
    if (st.showing.kind == ShowKind::Second) {
      auto listener = st.showing.listener;
      std::string p = st.showing.placement;
      st.toFrame([listener, p] {
        if (auto l = listener.lock()) l->OnShowClick(p);
      });
    } else if (auto ad = st.showing.ad.lock()) {
      FullScreenAd* a = &ad->ad();
      std::weak_ptr<SimFullScreen> w = ad;
      ad->post([w, a] {
        if (const auto keep = w.lock()) a->clicked.raise();
      });
    }
  }

  // Starts the closing time: presented at 10 s with 5 adSeconds, the advert closes at 15 s.
  void present(Engine& engine, double now) {
    SimState& st = *st_;
    st.showing.presented = true;
    st.showing.closeAt = now + st.s.adSeconds;
    // A full-screen advert is another screen of the phone: the app goes to the background.
    if (!engine.appPaused()) {
      // Claimed only if the app was running, so that an app paused for another reason stays paused
      // after the advert.
      st.pausedByAd = true;
      engine.setAppPaused(true);
    }
    if (st.showing.kind == ShowKind::Second) {
      auto listener = st.showing.listener;
      std::string p = st.showing.placement;
      st.toFrame([listener, p] {
        if (auto l = listener.lock()) l->OnShowStart(p);
      });
      return;
    }
    if (auto ad = st.showing.ad.lock()) {
      FullScreenAd* a = &ad->ad();
      std::weak_ptr<SimFullScreen> w = ad;
      const bool appOpen = st.showing.kind == ShowKind::AppOpen;
      ad->post([w, a, appOpen] {
        const auto keep = w.lock();  // alive until every handler has run
        if (!keep) return;
        a->opened.raise();
        a->impression.raise();
        if (appOpen) a->paid.raise(1000, "USD");
      });
    }
  }

  // Empties the slot before the events are queued, so a handler of the closing event can show the
  // next advert.
  void finish(Engine& engine, double now) {
    SimState& st = *st_;
    Showing s = std::move(st.showing);
    st.showing = Showing{};
    // With closeAt at 15 s, a tap at 12 s makes this false: a rewarded advert gives no reward and
    // the second network reports Skipped.
    const bool watched = now + 1e-9 >= s.closeAt;
    if (s.kind == ShowKind::Second) {
      // The setting "skipped" wins even when the advert ran its full time.
      const ShowCompletionState state =
          watched && st.s.secondResult != "skipped" ? ShowCompletionState::Completed : ShowCompletionState::Skipped;
      auto listener = s.listener;
      std::string p = s.placement;
      st.toFrame([listener, p, state] {
        if (auto l = listener.lock()) l->OnShowComplete(p, state);
      });
      st.note("second show complete " + p);
    } else if (auto ad = s.ad.lock()) {
      FullScreenAd* a = &ad->ad();
      std::weak_ptr<SimFullScreen> w = ad;
      auto onReward = s.onReward;
      const bool reward = watched && s.kind == ShowKind::Rewarded;
      ad->post([w, a, onReward, reward] {
        const auto keep = w.lock();  // alive until every handler has run
        if (!keep) return;
        // The reward is handed over before the closed event, within the same step.
        if (reward && onReward) onReward(Reward{});
        a->closed.raise();
      });
      st.note(std::string("primary ") + showKindName(s.kind) + " closed");
    }
    if (st.s.closedFirst)
      st.resumePending = true;  // after the closed event has been handed over
    else
      resume(engine);
  }

  // Does nothing if the advert did not cause the pause.
  void resume(Engine& engine) {
    SimState& st = *st_;
    if (!st.pausedByAd) return;
    st.pausedByAd = false;
    engine.setAppPaused(false);
  }

  static void draw(SimState& st, Renderer& r) {
    const int w = r.width(), h = r.height();
    // Sizes follow the height, with 360 units to the screen: 1080 pixels give a dp of 3.
    const float dp = float(h) / 360.0f;
    // Null once the driver has gone.
    if (st.primary)
      for (const auto& v : st.primary->liveBanners()) {
        if (!v->loaded() || !v->visible()) continue;
        const ScreenRect b = SimulatedLayout::banner(w, h, v->size(), v->position());
        r.fillScreenRect(b, {0.25f, 0.3f, 0.4f, 1.0f});
        // Inset by one dp on each side, so the darker rectangle beneath shows as a border.
        r.fillScreenRect({b.x + dp, b.y + dp, b.w - 2 * dp, b.h - 2 * dp}, {0.98f, 0.93f, 0.6f, 1.0f});
        const std::string label =
            v->size() == AdSize::MediumRectangle ? "Test Ad · medium rectangle" : "Test Ad · banner";
        r.drawScreenText(label, b, std::min(b.h * 0.4f, 14.0f * dp), {0.2f, 0.2f, 0.25f, 1.0f});
      }
    if (st.showing.kind != ShowKind::None && st.showing.presented) {
      const SimulatedLayout l = SimulatedLayout::of(w, h);
      r.fillScreenRect({0, 0, float(w), float(h)}, {0.12f, 0.14f, 0.2f, 1.0f});
      r.drawScreenText("Test Ad", {0, float(h) * 0.5f, float(w), float(h) * 0.2f}, 40 * dp, {1, 1, 1, 1});
      std::string what = st.showing.kind == ShowKind::Second
                             ? "second network · " + st.showing.placement
                             : std::string("primary network · ") + showKindName(st.showing.kind);
      r.drawScreenText(what + " (simulated)", {0, float(h) * 0.38f, float(w), float(h) * 0.1f}, 14 * dp,
                       {0.8f, 0.85f, 0.9f, 1});
      // Held at zero for the frame in which the time is up. Rounding up shows 4.2 s left as 5.
      const double left = std::max(0.0, st.showing.closeAt - SimState::now());
      r.drawScreenText("closes in " + std::to_string(int(std::ceil(left))) + " s",
                       {0, float(h) * 0.26f, float(w), float(h) * 0.1f}, 12 * dp, {0.8f, 0.85f, 0.9f, 1});
      r.fillScreenRect(l.closeButton, {0.9f, 0.9f, 0.92f, 1});
      r.drawScreenText("X", l.closeButton, l.closeButton.h * 0.6f, {0.12f, 0.14f, 0.2f, 1});
    }
    if (st.formShowing) {
      const SimulatedLayout l = SimulatedLayout::of(w, h);
      r.fillScreenRect({0, 0, float(w), float(h)}, {0, 0, 0, 0.5f});
      r.fillScreenRect(l.consentPanel, {1, 1, 1, 1});
      const ScreenRect& p = l.consentPanel;
      r.drawScreenText("Test consent form", {p.x, p.y + p.h * 0.75f, p.w, p.h * 0.2f}, 18 * dp,
                       {0.15f, 0.15f, 0.2f, 1});
      r.drawScreenText("This app asks for consent to show adverts (simulated).",
                       {p.x, p.y + p.h * 0.5f, p.w, p.h * 0.2f}, 10 * dp, {0.3f, 0.3f, 0.35f, 1});
      r.fillScreenRect(l.refuseButton, {0.85f, 0.87f, 0.9f, 1});
      r.drawScreenText("Do not consent", l.refuseButton, 11 * dp, {0.15f, 0.15f, 0.2f, 1});
      r.fillScreenRect(l.consentButton, {0.2f, 0.45f, 0.85f, 1});
      r.drawScreenText("Consent", l.consentButton, 11 * dp, {1, 1, 1, 1});
    }
  }

  std::shared_ptr<SimState> st_;
  std::string pass_;
  Ref<SceneObject> cover_;  // made the first time something is shown
  std::set<int> fingers_;   // went down on the form or an advert, not lifted yet
};

}  // namespace

// Builds the networks around one state, which they own jointly. Moving the unique_ptr does not
// move the object, so the plain pointer taken before stays good for the driver.
AdNetworks makeSimulatedNetworks(const SimulationSettings& settings) {
  auto st = std::make_shared<SimState>(settings);
  AdNetworks n;
  auto primary = std::make_unique<SimPrimary>(st);
  SimPrimary* p = primary.get();
  n.primary = std::move(primary);
  n.consent = std::make_unique<SimConsent>(st);
  n.second = std::make_unique<SimSecond>(st);
  n.driver = std::make_unique<SimDriver>(st, p);
  st->hub = p->hub();
  return n;
}

// Everything is a fraction of the screen, with y counted upwards from the bottom edge. At 1920 by
// 1080 the close button is 86.4 pixels square at (1812, 972), which leaves a margin of 21.6 to the
// top and the right.
SimulatedLayout SimulatedLayout::of(int w, int h) {
  const float W = float(w), H = float(h);
  SimulatedLayout l;
  l.consentPanel = {0.25f * W, 0.2f * H, 0.5f * W, 0.6f * H};
  l.refuseButton = {0.28f * W, 0.27f * H, 0.2f * W, 0.1f * H};
  l.consentButton = {0.52f * W, 0.27f * H, 0.2f * W, 0.1f * H};
  const float c = 0.08f * H;
  l.closeButton = {W - 0.02f * H - c, H - 0.02f * H - c, c, c};
  return l;
}

// At 1920 by 1080 a plain banner is 960 by 150, and at the top centre it sits at (480, 930).
ScreenRect SimulatedLayout::banner(int w, int h, AdSize size, AdPosition position) {
  const float W = float(w), H = float(h), dp = H / 360.0f;
  float bw = 320 * dp, bh = 50 * dp;
  if (size == AdSize::SmartBanner) bw = W;
  if (size == AdSize::MediumRectangle) bw = 300 * dp, bh = 250 * dp;
  // Needed on narrow screens: at 1080 by 1920 a width of 320 dp would be about 1707 pixels, so it
  // is cut to 1080.
  bw = std::min(bw, W);
  bh = std::min(bh, H);
  // Starts at the top centre, so the cases below change only the coordinate that differs.
  float x = (W - bw) * 0.5f, y = H - bh;
  switch (position) {
    case AdPosition::Top:
      break;
    case AdPosition::Bottom:
      y = 0;
      break;
    case AdPosition::TopLeft:
      x = 0;
      break;
    case AdPosition::TopRight:
      x = W - bw;
      break;
    case AdPosition::BottomLeft:
      x = 0, y = 0;
      break;
    case AdPosition::BottomRight:
      x = W - bw, y = 0;
      break;
    case AdPosition::Center:
      y = (H - bh) * 0.5f;
      break;
  }
  return {x, y, bw, bh};
}

}  // namespace ph
