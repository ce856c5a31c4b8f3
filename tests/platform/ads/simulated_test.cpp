// The simulated networks: their settings, fills, failures and delays, the hand-over from their own
// thread, the consent form under a finger, full-screen adverts around the app's pause, and the
// placeholders they draw.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "platform/ads/ads_simulated.h"
#include "platform/core/codec.h"
#include "platform/core/core.h"
#include "platform/core/statics.h"
#include "platform/input/input.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "support/scratch_dir.h"

namespace ph::test {
namespace {

// The helpers below turn waits into counts of frames of this length, so 0.5 s is 30 frames.
constexpr float kDt = 1.0f / 60.0f;

// ---------------------------------------------------------------- settings

struct OptionCase {
  // The text as it would stand on the command line, with commas between its key=value pairs.
  const char* option;
  // Checks the named fields and, in some rows, a neighbour that has to keep its default.
  std::function<bool(const SimulationSettings&)> holds;
};

// An empty string from parseSimulationOption means success; otherwise it returns the error text.
// The rows are read one by one into settings that start from their defaults.
TEST(AdSimulationSettings, TheShortFormSetsWhatItNames) {
  const OptionCase cases[] = {
      {"region=other,answer=consent,answerSeconds=2",
       [](const SimulationSettings& s) {
         return s.region == "other" && s.answer == "consent" && s.answerSeconds == 2;
       }},
      {"fill=0.25,delay=1",
       [](const SimulationSettings& s) {
         // A plain fill or delay goes to every format, so each half is checked on two different
         // ones. A single delay sets both ends of the range: min is read on interstitial and max
         // on rewarded.
         return s.banner.fill == 0.25 && s.appOpen.fill == 0.25 && s.interstitial.delay.min == 1 &&
                s.rewarded.delay.max == 1;
       }},
      {"fail=interstitial+appOpen",
       [](const SimulationSettings& s) {
         // A plus sign joins the formats. The named ones drop to a fill of 0, while rewarded keeps
         // its default of 1.
         return s.interstitial.fill == 0 && s.appOpen.fill == 0 && s.rewarded.fill == 1;
       }},
      {"expire=rewarded", [](const SimulationSettings& s) { return s.rewarded.canShow == 0 && s.rewarded.fill == 1; }},
      {"previous=obtained,consentError=offline",
       [](const SimulationSettings& s) { return s.previous == "obtained" && s.updateError == "offline"; }},
      {"secondSupported=false,secondResult=skipped,secondFill=0",
       [](const SimulationSettings& s) {
         return !s.secondSupported && s.secondResult == "skipped" && s.secondAds.fill == 0;
       }},
      {"seed=9,offThread=1,closeOrder=resumeFirst,adSeconds=2",
       [](const SimulationSettings& s) {
         // The order of closing is kept as a flag, so resumeFirst reads back as closedFirst being
         // false.
         return s.seed == 9 && s.offThread == 1 && !s.closedFirst && s.adSeconds == 2;
       }},
  };
  for (const auto& c : cases) {
    // New settings for each row, so a value left by an earlier row cannot make a later check pass.
    SimulationSettings s;
    ASSERT_EQ(parseSimulationOption(c.option, s), "") << c.option;
    EXPECT_TRUE(c.holds(s)) << c.option;
  }
}

// The rows cover a word that is no number, numbers out of range (a fill of 2, a delay of -1),
// unknown words, an unknown key and a text with no equals sign. The message has to contain the
// key, or the whole text where there is none.
TEST(AdSimulationSettings, BadValuesNameTheirKey) {
  const std::pair<const char*, const char*> cases[] = {
      {"fill=lots", "fill"},  {"fill=2", "fill"},       {"answer=maybe", "answer"}, {"region=mars", "region"},
      {"fail=video", "fail"}, {"colour=red", "colour"}, {"delay=-1", "delay"},      {"closeOrder=never", "closeOrder"},
      {"nokey", "nokey"},
  };
  for (const auto& [option, key] : cases) {
    SimulationSettings s;
    const std::string e = parseSimulationOption(option, s);
    EXPECT_NE(e.find(key), std::string::npos) << option << " gave: " << e;
  }
}

// The project file may name a settings file in its own folder or hold the same object inline. Both
// ways are read here, and the errors of each after the good case.
TEST(AdSimulationSettings, TheJsonFormInProjectFileAndOnTheCommandLine) {
  ScratchDir dir;
  // The stream is a temporary, closed at the end of the statement, so the text is on disk before
  // the load reads it.
  std::ofstream(dir.file("project.json")) << R"({"fixedStep": 0.02, "ads": {"simulation": "sim.json"}})";
  std::ofstream(dir.file("sim.json"))
      << R"({"consent": {"region": "other"}, "primary": {"fill": 0.5, "banner": {"delay": [0.1, 0.3]}},
            "second": {"result": "failed"}})";
  SimulationSettings s;
  ASSERT_EQ(loadSimulationSettings(dir.path.string(), "answer=refuse", s), "");
  EXPECT_EQ(s.region, "other");
  // The fill given for the whole primary network reaches interstitial, and banner too, because
  // banner's own object sets only a delay.
  EXPECT_EQ(s.interstitial.fill, 0.5);
  EXPECT_EQ(s.banner.fill, 0.5);
  // A pair of numbers gives the two ends of the delay, where a single number would set both alike.
  EXPECT_EQ(s.banner.delay.min, 0.1);
  EXPECT_EQ(s.banner.delay.max, 0.3);
  EXPECT_EQ(s.secondResult, "failed");
  EXPECT_EQ(s.answer, "refuse") << "the command line comes last";

  // The inline form, with a misspelt key two levels down: the error has to give the path to the
  // object that holds it.
  std::ofstream(dir.file("project.json")) << R"({"ads": {"simulation": {"primary": {"banner": {"fil": 1}}}}})";
  EXPECT_NE(loadSimulationSettings(dir.path.string(), "", s).find("primary.banner"), std::string::npos);
  // A settings path that climbs out of the project folder has to end in an error.
  std::ofstream(dir.file("project.json")) << R"({"ads": {"simulation": "../outside.json"}})";
  EXPECT_NE(loadSimulationSettings(dir.path.string(), "", s), "");
  std::ofstream(dir.file("project.json")) << R"({"ads": {"network": "real"}})";
  EXPECT_NE(loadSimulationSettings(dir.path.string(), "", s).find("network"), std::string::npos);
}

// ---------------------------------------------------------------- the hand-over

TEST(AdHandOver, StepsPostedFromManyThreadsAllArrive) {
  // Four threads post 500 steps each, so 2000 must come out; a lost update between two posts would
  // show as a smaller number.
  MainThreadQueue q;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&q] {
      for (int i = 0; i < 500; ++i) q.post([] {});
    });
  // Joining first means that every post has finished before the count is taken.
  for (auto& t : threads) t.join();
  // take() hands over all the waiting steps at once and leaves the queue empty, which the next
  // check confirms.
  EXPECT_EQ(q.take().size(), 2000u);
  EXPECT_EQ(q.pending(), 0u);
}

// ---------------------------------------------------------------- the networks at work

class PauseJournal : public Behaviour {
  // Writes the engine's pause and resume calls into a list that belongs to the test, where they
  // can be compared in order with the advert's own events.
  PH_CLASS(PauseJournal, Behaviour)
  std::vector<std::string>* journal = nullptr;
  void onAppPause(bool paused) override {
    if (journal) journal->push_back(paused ? "pause" : "resume");
  }
};
// Nothing to register: the journal pointer is set in code by install() and not read from scene
// data.
void PauseJournal::reflect(ClassBuilder<PauseJournal>&) {}

// Holds an engine with input and simulated networks on a 1920 by 1080 screen. A test calls
// install() with an option text, starts a load or a form, and then runs frames until the answer is
// due. Tests that loop over several options call fresh() before each install().
class Simulated : public ::testing::Test {
 protected:
  void install(const std::string& option) {
    screen::reset();
    // Has to match the size given to SimulatedLayout in the tests, or the taps would miss the
    // buttons they aim at.
    screen::setSize(1920, 1080);
    registerCoreClasses();
    registerClass<PauseJournal>();
    log::clearCapture();
    input = &Input::install(engine());
    SimulationSettings s;
    // Reads the option in the short form, so a test names only the settings that differ from the
    // defaults.
    ASSERT_EQ(parseSimulationOption(option, s), "");
    ads = &Ads::install(engine(), makeSimulatedNetworks(s));
    auto& j = engine().createObject("journal").addComponent<PauseJournal>();
    j.journal = &journal;
  }
  // The old engine is destroyed before the new one is built; a plain assignment would have both
  // alive for a moment. install() has to follow, to point input and ads at the new engine.
  void fresh() {
    owned.reset();
    owned = std::make_unique<Engine>();
  }
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) engine().frame(kDt);
  }
  // Adding 0.5 rounds to the nearest frame. Without it, a quotient just under a whole number would
  // lose a frame.
  void seconds(double s) { frames(int(s / kDt + 0.5)); }
  Engine& engine() { return *owned; }
  // Presses the middle of the rectangle. The frame after the press and the one after the release
  // let the engine see both as separate steps, so a tap costs two frames.
  void tapAt(const ScreenRect& r) {
    input->fingerDown(0, r.x + r.w / 2, r.y + r.h / 2);
    frames();
    input->fingerUp(0);
    frames();
  }

  // Made with the fixture, so a test with a single install() needs no fresh().
  std::unique_ptr<Engine> owned = std::make_unique<Engine>();
  // Null until install() has run, as is ads.
  Input* input = nullptr;
  Ads* ads = nullptr;
  // Shared by PauseJournal and the advert callbacks, which makes the order across both visible.
  std::vector<std::string> journal;
};

struct LoadCase {
  const char* option;
  bool filled;
  // Seconds after which the answer is due, the same number as in the option or, for a bare fill,
  // its delay.
  double delay;
};

TEST_F(Simulated, LoadsFillOrFailAfterTheirDelay) {
  const LoadCase cases[] = {
      {"delay=0.5", true, 0.5}, {"fail=interstitial,delay=0.2", false, 0.2}, {"fill=0,delay=1", false, 1}};
  for (const auto& c : cases) {
    fresh();  // a fresh engine per row
    install(c.option);
    // Asks for the callbacks on the thread that runs the frames, where the locals they capture can
    // be read between frames.
    ads->primary().setEventsOnMainThread(true);
    int answers = 0;
    bool filled = false;
    std::string error;
    ads->primary().loadInterstitial("unit", {}, [&](std::shared_ptr<InterstitialAd> ad, std::optional<AdError> e) {
      answers++;
      // The answer carries either an advert or an error, so the pointer alone tells a fill from a
      // failure.
      filled = bool(ad);
      if (e) error = e->message;
    });
    // Stops three frames short of the delay, then goes six on. For 0.5 s that is 27 frames without
    // an answer and 33 with exactly one.
    seconds(c.delay - 0.05);
    EXPECT_EQ(answers, 0) << c.option;
    seconds(0.1);
    ASSERT_EQ(answers, 1) << c.option;
    EXPECT_EQ(filled, c.filled) << c.option;
    EXPECT_EQ(error, c.filled ? "" : "No fill.") << c.option;
  }
}

// The same load is made twice on one engine, first with callbacks left on the network's own thread
// and then with main-thread delivery.
TEST_F(Simulated, OffThreadCallbacksReachTheFrameThreadOnlyWhenAskedTo) {
  install("offThread=1,delay=0.1");
  // The test itself calls frame(), so its own thread is the frame thread.
  const std::thread::id frameThread = std::this_thread::get_id();
  for (bool mainThread : {false, true}) {
    ads->primary().setEventsOnMainThread(mainThread);
    // A default id belongs to no thread, so in the second round a callback that never came would
    // fail the comparison.
    std::thread::id seen;
    ads->primary().loadRewarded(
        "unit", {}, [&](std::shared_ptr<RewardedAd>, std::optional<AdError>) { seen = std::this_thread::get_id(); });
    seconds(0.2);
    EXPECT_EQ(seen == frameThread, mainThread) << "main-thread delivery " << mainThread;
  }
  // The set-up completion is the network's own: it may come on its thread; runOnMainThread hands over.
  std::thread::id initThread, handedOver;
  ads->primary().initialize({}, [&] {
    initThread = std::this_thread::get_id();
    // Posted from the network's thread and run during a later frame; the wait below has to cover
    // both steps.
    ads->primary().runOnMainThread([&] { handedOver = std::this_thread::get_id(); });
  });
  seconds(0.5);
  EXPECT_NE(initThread, frameThread);
  EXPECT_EQ(handedOver, frameThread);
  EXPECT_TRUE(ads->primary().initialized());
}

TEST_F(Simulated, TheConsentFormIsAnsweredByAFinger) {
  struct Row {
    const char* option;
    bool tapConsent;
    ConsentStatus after;
  };
  // The same rectangles that the form uses at this screen size, so the taps land on its real
  // buttons.
  const SimulatedLayout l = SimulatedLayout::of(1920, 1080);
  for (const Row& r :
       {Row{"region=eea", true, ConsentStatus::Obtained}, Row{"region=eea", false, ConsentStatus::Refused}}) {
    fresh();
    install(r.option);
    int done = 0;
    // The form is asked for inside the update's callback, because whether one is required is known
    // only after the update.
    ads->consent().update({}, [&](std::optional<AdError> e) {
      ASSERT_FALSE(e);
      ads->consent().loadAndShowConsentFormIfRequired([&](std::optional<AdError> f) {
        EXPECT_FALSE(f);
        done++;
      });
    });
    // Time for the update and the loading of the form. No answer is set in the option, so the form
    // stays up until the finger comes.
    seconds(0.5);
    ASSERT_TRUE(ads->consent().formShowing());
    EXPECT_EQ(ads->consent().status(), ConsentStatus::Required);
    tapAt(l.consentPanel);  // the panel itself answers nothing
    EXPECT_TRUE(ads->consent().formShowing());
    tapAt(r.tapConsent ? l.consentButton : l.refuseButton);
    EXPECT_FALSE(ads->consent().formShowing());
    EXPECT_EQ(done, 1);
    EXPECT_EQ(ads->consent().status(), r.after);
    // A refusal also ends the form without an error, but it leaves adverts forbidden.
    EXPECT_EQ(ads->consent().canRequestAds(), r.after == ConsentStatus::Obtained);
  }
}

// With no form required, the update alone is enough to allow requests.
TEST_F(Simulated, OutsideTheRegionNoFormIsNeeded) {
  install("region=other");
  bool updated = false;
  ads->consent().update({}, [&](std::optional<AdError>) { updated = true; });
  seconds(0.5);
  ASSERT_TRUE(updated);
  EXPECT_EQ(ads->consent().status(), ConsentStatus::NotRequired);
  EXPECT_TRUE(ads->consent().canRequestAds());
}

TEST_F(Simulated, AFullScreenAdvertPausesTheAppAndResumesItInTheOrderAsked) {
  struct Row {
    const char* option;
    std::vector<std::string> order;
  };
  for (const Row& r : {Row{"closeOrder=closedFirst,adSeconds=1,delay=0.1", {"pause", "opened", "closed", "resume"}},
                       Row{"closeOrder=resumeFirst,adSeconds=1,delay=0.1", {"pause", "opened", "resume", "closed"}}}) {
    fresh();
    // The list belongs to the fixture and outlives fresh(), so the previous row's entries have to
    // go.
    journal.clear();
    install(r.option);
    ads->primary().setEventsOnMainThread(true);
    std::shared_ptr<InterstitialAd> ad;
    ads->primary().loadInterstitial("unit", {},
                                    [&](std::shared_ptr<InterstitialAd> a, std::optional<AdError>) { ad = a; });
    seconds(0.2);
    ASSERT_TRUE(ad);
    ASSERT_TRUE(ad->canShowAd());
    ad->opened.add(nullptr, nullptr, [this] { journal.push_back("opened"); });
    ad->closed.add(nullptr, nullptr, [this] { journal.push_back("closed"); });
    ad->show();
    EXPECT_FALSE(ad->canShowAd()) << "used once";
    // Longer than the advert's one second, so it has closed by itself and both closing steps are
    // in the journal.
    seconds(1.2);
    EXPECT_EQ(journal, r.order) << r.option;
    EXPECT_FALSE(engine().appPaused());
  }
}

TEST_F(Simulated, ARewardedAdvertRewardsOnlyWhenWatchedToTheEnd) {
  install("adSeconds=2,delay=0.1");
  ads->primary().setEventsOnMainThread(true);
  for (bool closeEarly : {true, false}) {
    std::shared_ptr<RewardedAd> ad;
    ads->primary().loadRewarded("unit", {}, [&](std::shared_ptr<RewardedAd> a, std::optional<AdError>) { ad = a; });
    seconds(0.2);
    ASSERT_TRUE(ad);
    int rewards = 0;
    // The callback passed to show() is the only place where a reward arrives, so counting its
    // calls is enough.
    ad->show([&](Reward) { rewards++; });
    // The advert has to be up before the tap, or the close button would not be there to take it.
    frames(2);
    if (closeEarly) tapAt(SimulatedLayout::of(1920, 1080).closeButton);
    // Outlasts the two seconds of the advert in both rounds. An early close must not bring a late
    // reward, and the next load starts with no advert showing.
    seconds(2.2);
    EXPECT_EQ(rewards, closeEarly ? 0 : 1);
  }
}

TEST_F(Simulated, TouchesOnAFullScreenAdvertStayOffTheGameAndItsButtons) {
  install("adSeconds=5,delay=0.1");
  registerUiClasses();
  UiSystem::install(engine());
  // A button of the game right under the advert's close box.
  const ScreenRect close = SimulatedLayout::of(1920, 1080).closeButton;
  int clicks = 0;
  {
    Engine::LoadScope scope;
    SceneObject& canvas = engine().createObject("canvas");
    canvas.addComponent<Canvas>();
    SceneObject& b = engine().createObject("menu", &canvas.transform());
    auto& r = b.addComponent<RectPlacement>();
    // Both anchors on the same corner keep the button from stretching, and the close box's centre
    // can serve as its position unchanged.
    r.anchor = r.anchorMax = {0, 0};
    r.position = {close.x + close.w / 2, close.y + close.h / 2};
    r.size = {200, 200};
    b.addComponent<Button>().clicked.add(nullptr, nullptr, [&] { clicks++; });
  }
  frames();
  // Shows that the button really lies under this point; otherwise a count that stays the same
  // later would prove nothing.
  tapAt(close);
  ASSERT_EQ(clicks, 1) << "the button works while no advert is up";

  ads->primary().setEventsOnMainThread(true);
  std::shared_ptr<InterstitialAd> ad;
  ads->primary().loadInterstitial("unit", {},
                                  [&](std::shared_ptr<InterstitialAd> a, std::optional<AdError>) { ad = a; });
  seconds(0.2);
  ASSERT_TRUE(ad);
  ad->show();
  frames(2);
  // Press and release are split here instead of using tapAt(), because the check below has to run
  // while the finger is down.
  input->fingerDown(0, close.x + close.w / 2, close.y + close.h / 2);
  frames();
  EXPECT_TRUE(ui::pointerOverControl()) << "the game's touch hub leaves the press alone";
  input->fingerUp(0);
  frames(3);
  EXPECT_FALSE(engine().appPaused()) << "the advert closed";
  EXPECT_EQ(clicks, 1) << "the game's button under the close box got nothing";
  tapAt(close);
  EXPECT_EQ(clicks, 2) << "and works again once the advert is gone";
}

TEST_F(Simulated, BannersAreDrawnAsMarkedPlaceholdersWhileShown) {
  install("delay=0.1");
  ads->primary().setEventsOnMainThread(true);
  auto view = ads->primary().createBanner("unit", AdSize::Banner, AdPosition::Bottom);
  view->loadAd({});
  seconds(0.2);
  ASSERT_STREQ(view->state(), "shown");
  const ScreenRect b = SimulatedLayout::banner(1920, 1080, AdSize::Banner, AdPosition::Bottom);
  // Has the size of the screen, so layout coordinates can be used directly as pixel coordinates.
  auto renderer = Renderer::offscreen(1920, 1080);
  // Inside the frame, away from the label: the placeholder's fill (pixels count from the bottom-left).
  const int x = int(b.x + 20), y = int(b.y + b.h / 2);
  renderer->drawFrame(engine());
  const glm::u8vec4 shown = renderer->pixel(x, y);
  // The placeholder is a light yellow: strong red and green with less blue.
  EXPECT_GT(shown.r, 230);
  EXPECT_GT(shown.g, 220);
  EXPECT_LT(shown.b, 180);
  view->hide();
  renderer->drawFrame(engine());
  EXPECT_NE(renderer->pixel(x, y), shown);

  // A second install hands back the service there, with its networks and their placeholders.
  EXPECT_EQ(&Ads::install(engine(), makeSimulatedNetworks(SimulationSettings{})), ads);
  // Showing again needs no new load, and the same pixel must return to exactly the same colour.
  view->show();
  renderer->drawFrame(engine());
  EXPECT_EQ(renderer->pixel(x, y), shown);
}

}  // namespace
}  // namespace ph::test
