// The first screen's frame-based bar and the loading screen: captions, the banner decision, at
// most one interstitial, and the target read when the bar reaches 1.
#include "shell_fixture.h"

namespace playhouse::test {
namespace {

// Runs the two progress screens on a bare engine and checks what they ask for and in which frame.
// Scene loads are recorded by the fixture and not built, so the screen under test stays alive
// after its load and a second request would show up in the list. The first screen's bar advances
// by frame, the loading screen's by game time, so the tests count frames for one and seconds for
// the other. Static fields of loading_controller carry the target index and the play button's
// no-advert flag into the loading screen.
class FirstScreen : public ShellTest, public ::testing::WithParamInterface<int> {};

TEST_P(FirstScreen, FillsItsBarByFrameAndOpensTheMainMenuOnce) {
  // The fixture's frames() steps by dt, so 30 makes each frame twice as long as 60 does. The same
  // 182 frames then last 6.07 s instead of 3.03 s.
  dt = 1.0f / float(GetParam());
  ph::SceneObject& c = canvas();
  ph::ProgressBar& b = bar(c);
  object("first").addComponent<first_screen_controller>().bar = &b;
  frames();
  EXPECT_FALSE(ph::screen::sleepAllowed());
  EXPECT_FALSE(ph::input::multiTouchEnabled());
  EXPECT_EQ(ph::screen::targetFrameRate(), 60);
  EXPECT_TRUE(first_screen_controller::check_which_is_loading);
  // Runs well past frame 182, so a repeated request from a bar that stays full would be caught by
  // the size check.
  frames(300);
  ASSERT_EQ(loads.size(), 1u) << "the main menu is asked for once";
  EXPECT_EQ(loads[0].index, 2);
  // 0.0055 a frame: full on the 182nd frame after the first, whatever the frame rate.
  EXPECT_EQ(loads[0].frame, 182);
  EXPECT_NEAR(double(loads[0].frame) / GetParam(), GetParam() == 60 ? 3.0 : 6.1, 0.1);
}
INSTANTIATE_TEST_SUITE_P(FrameRates, FirstScreen, ::testing::Values(30, 60));

TEST_F(ShellTest, FirstScreenWithoutANetworkSaysSoAndStillOpensTheMenu) {
  ph::screen::setNetworkReachable(false);
  ph::SceneObject& c = canvas();
  object("first").addComponent<first_screen_controller>().bar = &bar(c);
  frames(200);
  EXPECT_FALSE(first_screen_controller::check_which_is_loading);
  EXPECT_EQ(logged("No internet connection"), 1);
  ASSERT_EQ(loads.size(), 1u);
}

class Loading : public ShellTest {
 protected:
  // Builds the loading screen but runs no frame. The configure callback therefore changes the
  // controller's fields after the default wiring and before its first frame. The plain caption
  // starts visible and the advert caption hidden, so a test that expects the advert caption proves
  // that the controller swapped them.
  loading_controller& screen(const std::function<void(loading_controller&)>& configure = {}) {
    manager = &adManager();
    ph::SceneObject& c = canvas();
    progress = &bar(c);
    plain = &object("plain", &c);
    advert = &object("advert", &c);
    advert->setActive(false);
    ph::Engine::LoadScope scope;
    auto& l = object("loading").addComponent<loading_controller>();
    l.LoadingBar = progress;
    l.Loading_Text = plain;
    l.Loading_AdText = advert;
    if (configure) configure(l);
    return l;
  }
  // The frame in which the bar reached 1 and the scene was asked for.
  long openedAt() const { return loads.empty() ? -1 : loads.back().frame; }

  // These stay null until screen() has run, so a test calls it before it uses them.
  MobAdsNetwork* manager = nullptr;
  ph::ProgressBar* progress = nullptr;
  ph::SceneObject* plain = nullptr;
  ph::SceneObject* advert = nullptr;
};

// With an advert allowed, the screen goes through its whole sequence: advert caption and custom
// banner, interstitial, plain caption, then the load.
TEST_F(Loading, ShowsTheAdvertCaptionAndCustomBannerAsksForOneInterstitialAndOpensTheTarget) {
  loading_controller::loadlevelindex = 3;
  screen();
  engine.time().timeScale = 0.0f;
  frames();
  EXPECT_EQ(timeScale(), 1.0f) << "the loading screen runs at normal speed";
  EXPECT_TRUE(advert->activeSelf());
  EXPECT_FALSE(plain->activeSelf());
  EXPECT_EQ(manager->statusOfCustomBanner, BannerStatus::Show);
  EXPECT_EQ(manager->statusOfBanner, BannerStatus::Hide);
  // This is 299 frames after the one at time scale 0, or 4.983 s of bar time. At 0.2 a second the
  // bar stands near 0.997, past the interstitial at 0.99 but short of 1, so the advert is asked
  // for and no scene is yet.
  seconds(4.98);
  EXPECT_EQ(logged("show interstitial ads"), 1);
  // 0.2 a second: 0.99 after 4.95 s, full after 5 s (the first frame ran at time scale 0).
  EXPECT_NEAR(double(loggedAt("show interstitial ads")) * kDt, 4.95, 3 * kDt);
  EXPECT_TRUE(loads.empty());
  EXPECT_TRUE(plain->activeSelf()) << "the plain caption once the advert is asked for";
  EXPECT_FALSE(advert->activeSelf());
  seconds(1);
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(loads[0].index, 3);
  EXPECT_EQ(logged("show interstitial ads"), 1);
  EXPECT_NEAR(double(openedAt()) * kDt, 5.0, 3 * kDt);
  ASSERT_TRUE(MobAdsNetwork::instance) << "the manager outlives the loading screen";
  EXPECT_EQ(MobAdsNetwork::instance->statusOfCustomBanner, BannerStatus::Hide)
      << "both banners go before the scene opens";
}

TEST_F(Loading, AfterThePlayButtonItShowsThePlainCaptionAndNoInterstitialButDecidesTheBanner) {
  loading_controller::stop_ads_at_play = true;
  loading_controller::loadlevelindex = 3;
  // The two switches are reversed from what the test above sees, so Show must land on the ordinary
  // banner. The play flag suppresses the interstitial and its caption, not the banner decision.
  screen([](loading_controller& l) { l.ShowBannar = true, l.ShowCustomBanner = false; });
  frames();
  EXPECT_TRUE(plain->activeSelf());
  EXPECT_FALSE(advert->activeSelf());
  EXPECT_EQ(manager->statusOfBanner, BannerStatus::Show);
  seconds(6);
  EXPECT_EQ(logged("show interstitial ads"), 0);
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_FALSE(loading_controller::stop_ads_at_play) << "only this one loading goes without the advert";
}

TEST_F(Loading, OfflineShowsThePlainCaptionRequestsNoBannerAndStillAsksForTheInterstitial) {
  ph::screen::setNetworkReachable(false);
  screen();
  // Taken before the first frame, so the comparison shows that going offline leaves the status
  // untouched, whatever value it started with.
  const BannerStatus before = manager->statusOfCustomBanner;
  frames();
  EXPECT_TRUE(plain->activeSelf());
  EXPECT_EQ(manager->statusOfCustomBanner, before);
  seconds(6);
  EXPECT_EQ(logged("show interstitial ads"), 1);
}

// One threshold and its expected result: the bar value for the advert, how many are asked for, and
// whether that happens in the very frame that requests the scene.
struct AtCase {
  float at;
  int interstitials;
  bool sameFrameAsOpening;
};
class LoadingThreshold : public Loading, public ::testing::WithParamInterface<AtCase> {};

TEST_P(LoadingThreshold, TheInterstitialComesAtItsBarValueOrNever) {
  screen([](loading_controller& l) { l.ShowIntertisalAd_AT = GetParam().at; });
  seconds(7);
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(logged("show interstitial ads"), GetParam().interstitials);
  // Checked only where the frames must coincide. In the 1.5 case nothing is logged, so loggedAt()
  // gives -1 and there is no frame to compare.
  if (GetParam().sameFrameAsOpening) {
    EXPECT_EQ(loggedAt("show interstitial ads"), openedAt());
  }
}
// A threshold of 0.5 is met halfway, at about 2.5 s. A threshold of 1 is met by the full bar
// itself, and 1.5 lies beyond the bar's end, so it never comes.
INSTANTIATE_TEST_SUITE_P(Values, LoadingThreshold,
                         ::testing::Values(AtCase{0.5f, 1, false}, AtCase{1.0f, 1, true}, AtCase{1.5f, 0, false}));

// The bar fills at about 5 s, between the changes at 2 s and 6 s. Both 5 and 6 are valid in the
// fixture's seven-scene list, so the fallback to the main menu cannot hide a wrong read.
TEST_F(Loading, OpensTheIndexAsItWasWhenTheBarReachedOne) {
  loading_controller::loadlevelindex = 3;
  screen();
  seconds(2);
  loading_controller::loadlevelindex = 5;  // a change while loading counts
  seconds(4);
  loading_controller::loadlevelindex = 6;  // a change afterwards does not
  seconds(1);
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(loads[0].index, 5);
}

TEST_F(Loading, TheBarWaitsWhileAFullScreenAdvertHoldsTheAppInTheBackground) {
  screen();
  // The bar is at about 0.8 here. Had it kept moving, it would have filled one second into the
  // five-second pause. After resuming, the last 0.2 needs 1 s, which the 1.1 s below just covers.
  seconds(4);
  engine.setAppPaused(true);
  seconds(5);
  EXPECT_TRUE(loads.empty()) << "nothing opens behind the advert";
  engine.setAppPaused(false);
  seconds(1.1);
  ASSERT_EQ(loads.size(), 1u);
}

TEST_F(Loading, AnIndexOutsideTheBuildListFallsBackToTheMainMenu) {
  // The fixture lists seven scenes, 0 to 6, so 42 names none of them.
  loading_controller::loadlevelindex = 42;
  screen();
  seconds(6);
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(loads[0].index, 2);
}

TEST_F(ShellTest, PrivacyCheckShowsTheNoticeOnAFirstRunAndSetsUpTheAdsOnAReturningRun) {
  for (int policy : {0, 1}) {
    ph::Statics::resetAll();
    consent->formRequired = false;
    MobAdsNetwork& m = adManager();
    ph::SceneObject& notice = object("notice");
    // The notice starts in the opposite state to the one expected, hidden for policy 0 and shown
    // for policy 1, so each pass proves that the check really changed it.
    notice.setActive(policy == 1);
    store->setInt("first_term_policy", policy);
    object("check").addComponent<load_privacy_firsttime>().loadpolicyfirst = &notice;
    // Loads pile up over both passes of the loop, so each pass compares with its own starting
    // count.
    const std::size_t before = loads.size();
    frames();
    EXPECT_EQ(notice.activeSelf(), policy == 0);
    seconds(2);
    // The returning run's set-up brings the main menu 1.5 s later.
    EXPECT_EQ(loads.size() > before, policy == 1) << "policy " << policy;
    engine.destroy(m.object());
    frames();
  }
}

}  // namespace
}  // namespace playhouse::test
