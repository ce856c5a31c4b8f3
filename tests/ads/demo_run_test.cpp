// The ad manager's demo in a headless run on the simulated networks: the consent form answered by
// a touch, the main menu 1.5 s after the set-up, the dump's "ads" section, and an interstitial
// that the primary network cannot show going to the second network.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ads/ads.h"
#include "game/game.h"
#include "platform/ads/ads_simulated.h"
#include "platform/core/codec.h"
#include "platform/core/dump.h"
#include "platform/core/log.h"
#include "platform/core/statics.h"
#include "platform/host/check.h"
#include "platform/host/headless.h"
#include "support/scratch_dir.h"

namespace playhouse::test {
namespace {

// The run mixes two trees: the runtime reads its content from the test fixtures, while the scene
// it starts is the demo under PH_CONTENT_DIR.
const std::string kContent = std::string(PH_TEST_DIR) + "/ads/fixtures/content";
const std::string kDemo = std::string(PH_CONTENT_DIR) + "/scenes/ads_demo.json";

// Finds the frame of the first captured line that matches the whole text, not a part of it.
// Without a match it returns -1, which lies below any frame number, so a caller can test the
// result with "> 0".
long loggedAt(const std::string& text) {
  for (const auto& l : ph::log::captured())
    if (l.text == text) return l.frame;
  return -1;
}

class DemoRun : public ::testing::Test {
 protected:
  // The capture is emptied first, so that loggedAt and contains see this run's lines alone. An
  // ASSERT in here leaves only this helper and not the test that called it; the failure is still
  // recorded.
  void start(const std::string& ads = "") {
    ph::log::clearCapture();
    options.runtime.contentDir = kContent;
    options.runtime.prefsFile = scratch.file("prefs.db");
    options.runtime.adsSimulation = ads;
    options.shots = scratch.path.string();
    runtime = std::make_unique<ph::Runtime>(options.runtime, ph::registerGameClasses);
    ASSERT_EQ(runtime->error(), "");
    ASSERT_EQ(runtime->start(kDemo), "");
    player = std::make_unique<ph::ScriptPlayer>(*runtime, options);
  }
  void play(const std::string& text) {
    ph::TouchScript s;
    ASSERT_EQ(ph::parseTouchScript(text, "demo.txt", s), "");
    ASSERT_EQ(player->play(s), "");
  }
  ph::Engine& engine() { return runtime->engine(); }
  // Takes a new dump at each call. A Json kept by a test is a snapshot and does not follow later
  // frames.
  ph::Json ads() { return ph::dumpState(engine())["ads"]; }

  // Reaches the main menu: the form, a touch on "Consent", the set-up, the menu.
  void reachMenu(long& setUpFrame, long& menuFrame) {
    // The layout is worked out for 1920 x 1080 and must agree with the size of the run's screen,
    // or the tap misses the button. The tap goes to the button's centre, cut to whole pixels.
    const ph::SimulatedLayout l = ph::SimulatedLayout::of(1920, 1080);
    const glm::vec2 consent{l.consentButton.x + l.consentButton.w / 2, l.consentButton.y + l.consentButton.h / 2};
    play("wait 0.5\nshot consent_form\n");
    ASSERT_TRUE(ads()["consent"]["formShowing"]);
    play("tap " + std::to_string(int(consent.x)) + " " + std::to_string(int(consent.y)) + "\n");
    player->frames(2);
    setUpFrame = loggedAt("Consent information updated.");
    ASSERT_GT(setUpFrame, 0);
    // The limit of 200 frames is about 3.3 s at 60 frames a second, well over the 1.5 s expected.
    // The loop ends quietly when the limit is reached, so the tests that depend on the menu check
    // the scene index themselves.
    for (int i = 0; i < 200 && engine().currentScene().index != 2; ++i) player->frames(1);
    menuFrame = engine().time().frameCount;
  }

  // Members are destroyed in reverse order: the player goes before the runtime it refers to, and
  // the scratch directory with the preferences file and the shots goes last.
  ph::test::ScratchDir scratch;
  ph::RunOptions options;
  std::unique_ptr<ph::Runtime> runtime;
  std::unique_ptr<ph::ScriptPlayer> player;
};

TEST_F(DemoRun, ConsentByTouchThenTheMainMenuAndEveryRequestChildDirected) {
  start();
  long setUp = 0, menu = 0;
  reachMenu(setUp, menu);
  ASSERT_EQ(engine().currentScene().index, 2);
  // 1.5 s is 90 frames here, and the tolerance is two frames either way.
  EXPECT_NEAR(double(menu - setUp) / 60.0, 1.5, 2.0 / 60.0);
  ASSERT_TRUE(MobAdsNetwork::instance) << "the manager lives on in the main menu";
  play("wait 1\nshot main_menu\n");

  const ph::Json a = ads();
  EXPECT_EQ(a["consent"]["status"], "obtained");
  EXPECT_EQ(a["banner"], "shown");
  EXPECT_EQ(a["customBanner"], "hidden") << "the demo hides the big banner";
  EXPECT_EQ(a["primary"]["initialized"], true);
  EXPECT_EQ(a["second"]["initialized"], true);
  std::set<std::string> formats;
  // Repeated requests collapse into one "network:format" entry of the set. The consent entry is
  // held to the under-age tag alone, while those of the ad networks must carry the full
  // configuration.
  for (const auto& r : a["requests"]) {
    formats.insert(r["network"].get<std::string>() + ":" + r["format"].get<std::string>());
    if (r["network"] == "consent") {
      EXPECT_EQ(r["configuration"]["underAgeOfConsent"], true);
      continue;
    }
    EXPECT_EQ(r["configuration"]["childDirected"], "true") << r.dump();
    EXPECT_EQ(r["configuration"]["underAgeOfConsent"], true);
    EXPECT_EQ(r["configuration"]["maxAdContentRating"], "G");
    EXPECT_EQ(r["configuration"]["nonPersonalizedAds"], true);
  }
  // Checks that these pairs are present; an additional pair would not fail the test.
  for (const char* f : {"consent:consentInfo", "primary:initialize", "primary:banner", "primary:interstitial",
                        "primary:rewarded", "primary:appOpen", "second:initialize", "second:load"})
    EXPECT_TRUE(formats.count(f)) << f;
  EXPECT_TRUE(std::filesystem::exists(scratch.file("consent_form.png")));
  EXPECT_TRUE(std::filesystem::exists(scratch.file("main_menu.png")));
}

TEST_F(DemoRun, RefusedConsentStillReachesTheMainMenuWithNothingRequested) {
  // The simulation answers the form itself after half a second, so no touch is played. The 300
  // frames below are 5 s, which leaves ample room for that answer and the 1.5 s before the menu.
  start("answer=refuse,answerSeconds=0.5");
  for (int i = 0; i < 300 && engine().currentScene().index != 2; ++i) player->frames(1);
  ASSERT_EQ(engine().currentScene().index, 2);
  const ph::Json a = ads();
  EXPECT_EQ(a["consent"]["status"], "refused");
  ASSERT_EQ(a["requests"].size(), 1u) << "only the consent update";
  EXPECT_EQ(a["banner"], "none");
}

TEST_F(DemoRun, AnInterstitialThePrimaryCannotShowGoesToTheSecondNetwork) {
  // The primary network's interstitial loads but cannot be shown, which is the state that makes
  // ShowInterstitial turn to the second network.
  start("expire=interstitial");
  long setUp = 0, menu = 0;
  reachMenu(setUp, menu);
  ASSERT_EQ(engine().currentScene().index, 2);
  // The first wait leaves time for the loads to arrive. The tap at 960, 540, the middle of the
  // screen, is what asks for the interstitial.
  play("wait 1\ntap 960 540\nwait 0.2\nshot second_network_advert\n");
  EXPECT_TRUE(ph::log::contains("Vantor ads: OnShowStart Interstitial_Android"));
  EXPECT_TRUE(engine().appPaused()) << "a full-screen advert sends the app to the background";
  EXPECT_EQ(ads()["simulation"]["showing"], "second");
  ASSERT_TRUE(MobAdsNetwork::instance);
  EXPECT_TRUE(MobAdsNetwork::instance->isAdRunning);
  // Nobody touches the advert here: the wait outlasts it, so it ends by itself and reports
  // COMPLETED.
  play("wait 3.5\n");
  EXPECT_TRUE(ph::log::contains("Vantor ads: OnShowComplete Interstitial_Android COMPLETED"));
  EXPECT_FALSE(engine().appPaused());
  EXPECT_FALSE(MobAdsNetwork::instance->isAdRunning);
  EXPECT_FALSE(MobAdsNetwork::instance->isAdClosed) << "the return from the advert used it up";
  int secondShows = 0;
  const ph::Json a = ads();
  // The condition adds 1 for an entry that matches both network and format, and 0 otherwise; the
  // advert's loads are thus left out.
  for (const auto& r : a["requests"]) secondShows += r["network"] == "second" && r["format"] == "show";
  EXPECT_EQ(secondShows, 1);
}

TEST_F(DemoRun, TheCloseButtonEndsAPrimaryInterstitialAndTheAppComesBack) {
  start();
  long setUp = 0, menu = 0;
  reachMenu(setUp, menu);
  play("wait 1\ntap 960 540\nwait 0.2\nshot interstitial\n");
  EXPECT_EQ(ads()["simulation"]["showing"], "interstitial");
  EXPECT_TRUE(engine().appPaused());
  const ph::SimulatedLayout l = ph::SimulatedLayout::of(1920, 1080);
  // Taps the centre of the close button, then waits 0.1 s, about six frames, so that the close has
  // reached the manager and the app is in the foreground again before the checks.
  play("tap " + std::to_string(int(l.closeButton.x + l.closeButton.w / 2)) + " " +
       std::to_string(int(l.closeButton.y + l.closeButton.h / 2)) + "\nwait 0.1\n");
  EXPECT_EQ(ads()["simulation"]["showing"], "none");
  EXPECT_FALSE(engine().appPaused());
  EXPECT_TRUE(ph::log::contains("Interstitial ad1 full screen content closed."));
  EXPECT_FALSE(MobAdsNetwork::instance->isAdRunning);
}

TEST_F(DemoRun, ABadAdsOptionIsAnErrorThatNamesTheKey) {
  // Builds its own runtime instead of calling start(), which asserts that there is no error. The
  // bad option does not throw: it is kept as the text that error() returns.
  ph::RuntimeOptions o;
  o.contentDir = kContent;
  o.prefsFile = scratch.file("prefs.db");
  o.adsSimulation = "fill=lots";
  ph::Runtime r(o, ph::registerGameClasses);
  EXPECT_NE(r.error().find("fill"), std::string::npos) << r.error();
}

TEST_F(DemoRun, TheContentCheckReadsTheAdSettings) {
  // A minimal content directory with an empty scene list, so the unknown region is the one thing
  // left to report and the count of exactly one problem holds.
  std::filesystem::create_directories(scratch.path / "scenes");
  std::ofstream(scratch.file("scenes.json")) << R"({"scenes": []})";
  std::ofstream(scratch.file("project.json")) << R"({"ads": {"simulation": {"consent": {"region": "moon"}}}})";
  const auto problems = ph::checkContent(scratch.path.string(), ph::registerGameClasses);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("consent.region"), std::string::npos) << problems[0];
}

}  // namespace
}  // namespace playhouse::test
