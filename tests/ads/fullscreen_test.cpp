// Full-screen adverts: the interstitial with its fallback, the rewarded advert with its actions,
// the app-open advert and the rule that decides it on return to the foreground.
#include <thread>

#include "ads/ads_fixture.h"

namespace playhouse::test {
namespace {

// The state of the primary's interstitial when ShowInterstitial is called: request still open,
// load failed, loaded and able to show, or loaded but unable to show.
enum class Primary { NotAnswered, Failed, Showable, NotShowable };

// The three counts are what the call itself should cause. An empty line means that the log is not
// checked for that row.
struct InterstitialCase {
  const char* name;
  Primary primaryState;
  bool secondReady;
  int primaryShows, secondShows, secondLoads;
  bool newRequest;  // a new primary interstitial is requested
  bool adClosed;
  const char* line;  // a line of the log, or ""
};

class InterstitialFallback : public AdsTest, public ::testing::WithParamInterface<InterstitialCase> {};

TEST_P(InterstitialFallback, ShowInterstitialFallsBackAsTheNetworksAnswer) {
  const InterstitialCase& c = GetParam();
  MobAdsNetwork& m = readyManager();
  // Switched off after readyManager, so the second network has already had its first loads. That
  // is why loads are compared with a count taken just before the call.
  if (!c.secondReady) second->initializedNow = false;
  // The second argument says whether the load succeeds, the third whether the loaded advert can be
  // shown. In the NotAnswered row the set-up's request simply stays open.
  if (c.primaryState != Primary::NotAnswered)
    primary->answer("interstitial", c.primaryState != Primary::Failed, c.primaryState == Primary::Showable);
  frames(2);
  const int loadsBefore = second->count("load", m.InterstitialPlacementId);
  m.ShowInterstitial();
  // The pointer may be null when no advert was ever loaded, which counts as zero shows.
  EXPECT_EQ(primary->lastInterstitial ? primary->lastInterstitial->shows : 0, c.primaryShows);
  EXPECT_EQ(second->count("show", m.InterstitialPlacementId), c.secondShows);
  EXPECT_EQ(second->count("load", m.InterstitialPlacementId) - loadsBefore, c.secondLoads);
  // One request is open either because the set-up's was never answered or because the call made a
  // new one. In SecondNetworkShows, for example, the answer brings the count from 1 to 0 and the
  // call brings it back to 1.
  EXPECT_EQ(primary->waiting("interstitial"), c.newRequest ? 1 : (c.primaryState == Primary::NotAnswered ? 1 : 0));
  EXPECT_EQ(m.isAdClosed, c.adClosed);
  // The log covers the whole run: the lines of LoadFailed and PrimaryShows come from the answer to
  // the request, before ShowInterstitial is called.
  if (*c.line) {
    EXPECT_EQ(logged(c.line), 1) << c.line;
  }
}

// The second network is used only in the rows where the primary holds an advert that cannot show.
// A request that is open or has failed shows nothing, even with the second network ready.
INSTANTIATE_TEST_SUITE_P(
    Ads, InterstitialFallback,
    ::testing::Values(InterstitialCase{"NothingLoadedYet", Primary::NotAnswered, true, 0, 0, 0, false, false,
                                       "Interstitial ad is not ready yet."},
                      InterstitialCase{"LoadFailed", Primary::Failed, true, 0, 0, 0, false, false,
                                       "interstitial ad1 failed to load an ad with error : No fill."},
                      InterstitialCase{"PrimaryShows", Primary::Showable, true, 1, 0, 0, false, false,
                                       "Interstitial ad1 loaded with response : "},
                      InterstitialCase{"SecondNetworkShows", Primary::NotShowable, true, 0, 1, 0, true, true, ""},
                      InterstitialCase{"SecondNetworkLoads", Primary::NotShowable, false, 0, 0, 1, true, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsTest, AnInterstitialOpensClosesAndIsReplaced) {
  MobAdsNetwork& m = readyManager();
  answerAll();
  // Keeps hold of this advert, since the manager lets go of its own reference once the advert
  // closes.
  auto shown = primary->lastInterstitial;
  m.ShowInterstitial();
  shown->open();
  frames();
  EXPECT_TRUE(m.isAdRunning);
  EXPECT_EQ(logged("Interstitial opened."), 1);
  shown->close();
  frames();
  EXPECT_FALSE(m.isAdRunning);
  EXPECT_TRUE(m.isAdClosed);
  EXPECT_EQ(logged("Interstitial ad1 full screen content closed."), 1);
  EXPECT_TRUE(shown->destroyed()) << "the shown advert is used up";
  EXPECT_FALSE(m.interstitial1);
  EXPECT_EQ(primary->waiting("interstitial"), 1);
  m.ShowInterstitial();  // the next one is still loading
  EXPECT_EQ(logged("Interstitial ad is not ready yet."), 1);
}

// The new set-up takes the advert out of interstitial1 but must not destroy it yet: its close
// event still has to clear isAdRunning and set isAdClosed. The advert is destroyed after that
// event.
TEST_F(AdsTest, ASetUpThatCompletesWhileAnAdvertIsOnScreenLeavesItToClose) {
  MobAdsNetwork& m = readyManager();
  answerAll();
  auto shown = primary->lastInterstitial;
  m.ShowInterstitial();
  shown->open();
  frames();
  m.InitializeAds();  // the shell's privacy check sets up again while the advert runs
  primary->finishInit();
  frames(2);
  EXPECT_FALSE(m.interstitial1) << "replaced by the new request";
  EXPECT_FALSE(shown->destroyed()) << "the advert on screen is left to close";
  shown->close();
  frames();
  EXPECT_FALSE(m.isAdRunning);
  EXPECT_TRUE(m.isAdClosed);
  EXPECT_TRUE(shown->destroyed());
}

TEST_F(AdsTest, AnInterstitialThatFailsToOpenClearsTheRunningFlag) {
  MobAdsNetwork& m = readyManager();
  answerAll();
  m.ShowInterstitial();
  primary->lastInterstitial->open();
  frames();
  primary->lastInterstitial->failToOpen("expired");
  frames();
  EXPECT_FALSE(m.isAdRunning);
  EXPECT_EQ(logged("Interstitial failed with error : expired"), 1);
  // The failed advert is still held and is shown a second time. Two openings give two log lines;
  // had the second show registered the handlers again, the second opening would log twice and the
  // total would be 3.
  m.ShowInterstitial();  // shown again after a failure: the handlers are not doubled
  primary->lastInterstitial->open();
  frames();
  EXPECT_EQ(logged("Interstitial opened."), 2);
}

TEST_F(AdsTest, RewardedWithNeitherNetworkReadyRunsFailOnceAndRequestsAgain) {
  MobAdsNetwork& m = readyManager();
  second->initializedNow = false;
  primary->answer("rewarded", false);
  frames(2);
  EXPECT_EQ(logged("Rewarded ad failed to load an ad with error : No fill."), 1);
  int successes = 0, fails = 0;
  // With the primary's load failed and the second network not ready, the fail action runs inside
  // the call itself; no frame passes before the check. The one open request is new, as the first
  // was answered by the failure.
  m.ShowRewardedAd([&] { successes++; }, [&] { fails++; });
  EXPECT_EQ(fails, 1);
  EXPECT_EQ(successes, 0);
  EXPECT_EQ(primary->waiting("rewarded"), 1);
}

TEST_F(AdsTest, APrimaryRewardedAdvertRunsSuccessWhenTheRewardIsEarned) {
  MobAdsNetwork& m = readyManager();
  answerAll();
  int successes = 0, fails = 0;
  m.ShowRewardedAd([&] { successes++; }, [&] { fails++; });
  auto ad = primary->lastRewarded;
  ASSERT_EQ(ad->shows, 1);
  ad->open();
  frames();
  EXPECT_TRUE(m.isAdRunning);
  EXPECT_EQ(logged("Rewarded opened."), 1);
  // The reward and the close arrive in the same frame. The success action belongs to the reward,
  // and the close that follows must not run fail as well.
  ad->earnReward();
  ad->close();
  frames();
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(fails, 0);
  EXPECT_FALSE(m.isAdRunning);
  EXPECT_TRUE(m.isAdClosed);
  EXPECT_EQ(logged("Rewarded ad full screen content closed."), 1);
  // Between the close and the next load the manager holds no rewarded object.
  m.ShowRewardedAd([&] { successes++; }, [&] { fails++; });
  EXPECT_EQ(logged("Rewarded ad is not ready yet."), 1);
  // The total stays at the 1 from the first advert: a call made while no rewarded object is held
  // runs neither action.
  EXPECT_EQ(successes + fails, 1);
}

class SecondRewarded : public AdsTest, public ::testing::WithParamInterface<ph::ShowCompletionState> {};

// The fake second network's callbacks take effect at once, so no frames are run between an event
// and its check. A skipped advert counts as a success, just like a completed one.
TEST_P(SecondRewarded, ACompletedOrSkippedAdvertRunsSuccessAndLoadsTheNext) {
  MobAdsNetwork& m = readyManager();
  primary->answer("rewarded", false);
  frames(2);
  int successes = 0, fails = 0;
  m.ShowRewardedAd([&] { successes++; }, [&] { fails++; });
  ASSERT_EQ(second->count("show", m.RewardedPlacementId), 1);
  // The flag is set as soon as the second network is asked to show, before the advert starts. A
  // return to the foreground therefore finds it set even if the completion comes late.
  EXPECT_TRUE(m.isAdClosed);
  second->showStart(m.RewardedPlacementId);
  EXPECT_TRUE(m.isAdRunning);
  // Counted after the show, so the one extra load below can come only from the completion.
  const int loads = second->count("load", m.RewardedPlacementId);
  second->showComplete(m.RewardedPlacementId, GetParam());
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(fails, 0);
  EXPECT_EQ(second->count("load", m.RewardedPlacementId), loads + 1);
  EXPECT_FALSE(m.isAdRunning);
  EXPECT_TRUE(m.isAdClosed);
}

INSTANTIATE_TEST_SUITE_P(Ads, SecondRewarded,
                         ::testing::Values(ph::ShowCompletionState::Completed, ph::ShowCompletionState::Skipped));

TEST_F(AdsTest, ThePlainRewardedStepShowsALoadedAdvertOrRequestsOne) {
  MobAdsNetwork& m = readyManager();
  m.ShowRewardedAd();  // nothing loaded yet: another request
  // One request from the set-up and one from the call above, both still unanswered.
  EXPECT_EQ(primary->waiting("rewarded"), 2);
  primary->answer("rewarded", true);
  frames();
  m.ShowRewardedAd();
  ASSERT_TRUE(primary->lastRewarded);
  EXPECT_EQ(primary->lastRewarded->shows, 1);
  second->initializedNow = false;
  m.ShowVantorInterstitial();  // the second network is not ready: nothing is asked of it
  // Without a placement the count covers shows of either one.
  EXPECT_EQ(second->count("show"), 0);
  EXPECT_FALSE(m.isAdClosed);
}

TEST_F(AdsTest, TheSecondNetworkLoadsBothPlacementsOnceInitialised) {
  MobAdsNetwork& m = readyManager();
  EXPECT_EQ(second->count("load", m.InterstitialPlacementId), 1);
  EXPECT_EQ(second->count("load", m.RewardedPlacementId), 1);
  // The first recorded call is the initialisation, so both loads came after it.
  ASSERT_EQ(second->calls[0].what, "initialize");
  EXPECT_EQ(m._gameId, m.VantorIdAndroid);
}

// ---------------------------------------------------------------- app open and the resume rule

enum class Before { Nothing, Interstitial, Rewarded, SecondNetwork, AppOpenNotLoaded, ResumeBeforeClose };

// What happened before the app returns to the foreground, and how often the app-open advert should
// show because of it.
struct ResumeCase {
  const char* name;
  Before before;
  bool appOpenRequired;
  int appOpenShows;
  const char* line;
};

class ResumeRule : public AdsTest, public ::testing::WithParamInterface<ResumeCase> {};

// A return shows the app-open advert when it is required and loaded, and no other advert is
// running or has just closed. isAdClosed carries that last fact from the close to the next return,
// which clears it.
TEST_P(ResumeRule, AnAppOpenAdvertShowsOnlyOnAPlainReturn) {
  const ResumeCase& c = GetParam();
  MobAdsNetwork& m = readyManager([&](MobAdsNetwork& x) { x.AppOpenRequired = c.appOpenRequired; });
  if (c.before != Before::AppOpenNotLoaded) answerAll();
  // Null in the AppOpenNotLoaded case, where the request was never answered; the check at the end
  // then counts zero shows.
  auto appOpen = primary->lastAppOpen;
  switch (c.before) {
    case Before::Nothing:
    case Before::AppOpenNotLoaded:
      break;
    case Before::Interstitial:
      m.ShowInterstitial();
      primary->lastInterstitial->open();
      frames();
      // The advert closes while the app is in the background, so isAdClosed is already set when
      // the app comes back. Frames still run when paused and deliver the close event.
      engine.setAppPaused(true);
      primary->lastInterstitial->close();
      frames();
      break;
    case Before::Rewarded:
      m.ShowRewardedAd([] {}, [] {});
      primary->lastRewarded->open();
      frames();
      engine.setAppPaused(true);
      primary->lastRewarded->close();
      frames();
      break;
    case Before::SecondNetwork:
      m.ShowVantorInterstitial();
      second->showStart(m.InterstitialPlacementId);
      engine.setAppPaused(true);
      second->showComplete(m.InterstitialPlacementId, ph::ShowCompletionState::Completed);
      break;
    // Here the app returns while isAdRunning is still set, and that holds the app-open advert
    // back. The close arrives only afterwards.
    case Before::ResumeBeforeClose:
      m.ShowInterstitial();
      primary->lastInterstitial->open();
      frames();
      engine.setAppPaused(true);
      break;
  }
  // Cases that played an advert have paused the app already; the others pause it here. The line
  // after it is the return under test.
  if (!engine.appPaused()) engine.setAppPaused(true);
  engine.setAppPaused(false);
  if (c.before == Before::ResumeBeforeClose) {
    primary->lastInterstitial->close();
    frames();
    EXPECT_TRUE(m.isAdClosed) << "stays set: the next return shows no app-open advert either";
    // This second return uses up the flag that the late close left behind. The show count below
    // covers both returns and must still be 0.
    engine.setAppPaused(true);
    engine.setAppPaused(false);
    EXPECT_FALSE(m.isAdClosed);
  } else {
    EXPECT_FALSE(m.isAdClosed);
  }
  EXPECT_EQ(appOpen ? appOpen->shows : 0, c.appOpenShows);
  if (*c.line) {
    EXPECT_EQ(logged(c.line), 1) << c.line;
  }
}

INSTANTIATE_TEST_SUITE_P(Ads, ResumeRule,
                         ::testing::Values(ResumeCase{"PlainReturn", Before::Nothing, true, 1, "Showing app open ad."},
                                           ResumeCase{"NotRequired", Before::Nothing, false, 0, ""},
                                           ResumeCase{"BackFromInterstitial", Before::Interstitial, true, 0, ""},
                                           ResumeCase{"BackFromRewarded", Before::Rewarded, true, 0, ""},
                                           ResumeCase{"BackFromSecondNetwork", Before::SecondNetwork, true, 0, ""},
                                           ResumeCase{"NotLoadedYet", Before::AppOpenNotLoaded, true, 0,
                                                      "App open ad is not ready yet."},
                                           ResumeCase{"ResumeBeforeTheClose", Before::ResumeBeforeClose, true, 0, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsTest, TheAppOpenAdvertLogsItsEventsAndIsReplacedWhenClosed) {
  MobAdsNetwork& m = readyManager([](MobAdsNetwork& x) { x.AppOpenRequired = true; });
  answerAll();
  EXPECT_EQ(logged("Loading the app open ad."), 1);
  EXPECT_EQ(logged("App open ad loaded with response : {\"network\": \"fake\"}"), 1);
  auto ad = primary->lastAppOpen;
  m.ShowAppOpenAd();
  ad->open();
  ad->pay(1500, "EUR");
  frames();
  EXPECT_TRUE(m.isAppOpenRunning);
  EXPECT_EQ(logged("App open ad full screen content opened."), 1);
  EXPECT_EQ(logged("App open ad paid 1500 EUR."), 1);
  engine.setAppPaused(true);
  engine.setAppPaused(false);  // returning while the app-open advert runs: nothing more
  EXPECT_EQ(ad->shows, 1);
  // Sends both a failure and a close to the same advert. Together they must leave a single new
  // request, so "Loading the app open ad." stands at 2: one from the set-up and one replacement.
  ad->failToOpen("late");
  ad->close();
  frames();
  EXPECT_FALSE(m.isAppOpenRunning);
  EXPECT_EQ(logged("App open ad failed to open full screen content with error : late"), 1);
  EXPECT_EQ(logged("App open ad full screen content closed."), 1);
  EXPECT_EQ(primary->waiting("appOpen"), 1);
  EXPECT_EQ(logged("Loading the app open ad."), 2);
}

// ---------------------------------------------------------------- threads and late callbacks

TEST_F(AdsTest, CallbacksFromANetworkThreadRunOnTheFrameThreadAtTheNextFrame) {
  MobAdsNetwork& m = readyManager();
  // The rest of the test depends on this setting: with it, events raised on another thread wait in
  // a queue until the next frame.
  EXPECT_TRUE(ads->primary().eventsOnMainThread());
  const std::thread::id frameThread = std::this_thread::get_id();
  std::thread::id rewardThread;
  std::thread network([&] {
    primary->answer("interstitial", true);
    primary->answer("rewarded", true);
  });
  // Joining first makes sure that both answers have been handed over, so the empty interstitial1
  // shows that they are waiting and not merely late.
  network.join();
  EXPECT_FALSE(m.interstitial1) << "nothing runs on the network's thread";
  frames();
  ASSERT_TRUE(m.interstitial1);
  ASSERT_TRUE(m.rewardedAd);
  m.ShowRewardedAd([&] { rewardThread = std::this_thread::get_id(); }, [] {});
  std::thread late([&] {
    primary->lastRewarded->open();
    primary->lastRewarded->earnReward();
    primary->lastRewarded->close();
  });
  late.join();
  // Still false because the opening has not been delivered. The next frame runs the opening, the
  // reward and the close in one go, which leaves isAdRunning false and isAdClosed set.
  EXPECT_FALSE(m.isAdRunning);
  frames();
  EXPECT_EQ(rewardThread, frameThread);
  EXPECT_TRUE(m.isAdClosed);
  // The set-up completion itself comes from a network thread as well.
  m.InitializeAds();
  std::thread init([&] { primary->finishInit(); });
  init.join();
  // Taken after the completion was raised but before a frame has run. The two additional banners
  // must therefore be created by the frame and not by the network's thread.
  const std::size_t banners = primary->createdBanners.size();
  frames();
  EXPECT_EQ(primary->createdBanners.size(), banners + 2);
}

TEST_F(AdsTest, CallbacksAfterTheManagerIsGoneFindNobody) {
  MobAdsNetwork& m = readyManager([](MobAdsNetwork& x) { x.AppOpenRequired = true; });
  answerAll();
  m.ShowInterstitial();
  // Starts a set-up and leaves it unfinished, so that its completion is still to come when the
  // manager is destroyed.
  m.InitializeAds();
  // These handles are taken now because the test raises events on them after the manager has gone.
  auto interstitial = primary->lastInterstitial;
  auto banner = primary->createdBanners.back();
  engine.destroy(m.object());
  frames();
  ASSERT_FALSE(MobAdsNetwork::instance);
  EXPECT_TRUE(banner->destroyed()) << "the manager's banners go with it";
  // Everything the networks still had on their way.
  interstitial->open();
  interstitial->close();
  primary->answer("interstitial", true);
  primary->answer("rewarded", false);
  primary->finishInit();
  std::thread t([&] { primary->answer("appOpen", true); });
  t.join();
  second->loaded("Interstitial_Android");
  second->showComplete("Rewarded_Android", ph::ShowCompletionState::Completed);
  engine.setAppPaused(true);
  engine.setAppPaused(false);
  frames(5);
  // An empty queue means that the late callbacks were taken out and run, not left behind. The
  // missing close line then shows that the manager's handler was not reached.
  EXPECT_EQ(ads->hub().queue.pending(), 0u);
  EXPECT_EQ(logged("Interstitial ad1 full screen content closed."), 0);
}

TEST_F(AdsTest, EveryRequestCarriesTheManagersConfiguration) {
  MobAdsNetwork& m = readyManager([](MobAdsNetwork& x) {
    x.tagForChildDirectedTreatment = ph::ChildDirected::Yes;
    x.tagForUnderAgeOfConsent = true;
    x.maxAdContentRating = "G";
    x.nonPersonalizedAds = true;
  });
  // Adverts load but cannot show, so the interstitial below goes to the second network and its
  // requests are covered too.
  answerAll(true, false);
  m.ShowInterstitial();  // falls back to the second network
  m.ShowBanner();
  const ph::RequestConfiguration expected{ph::ChildDirected::Yes, true, "G", true};
  const auto requests = ads->hub().requests();
  // A lower bound, so that the loop below cannot pass on an empty or nearly empty list.
  ASSERT_GE(requests.size(), 10u);
  for (const auto& r : requests) {
    if (r.network == "consent") {
      EXPECT_TRUE(r.configuration.underAgeOfConsent);
      continue;
    }
    EXPECT_EQ(r.configuration, expected) << r.network << " " << r.format;
  }
  ph::Json dump = ph::dumpState(engine)["ads"]["requests"];
  ASSERT_EQ(dump.size(), requests.size());
  // Checks that the dump writes the same values as text: ChildDirected::Yes appears as the string
  // "true", not as a boolean.
  EXPECT_EQ(dump[1]["configuration"]["childDirected"], "true");
  EXPECT_EQ(dump[1]["configuration"]["maxAdContentRating"], "G");
}

TEST_F(AdsTest, TheDefaultConfigurationAddsNothing) {
  readyManager();
  // Consent entries are compared here as well, since an untouched manager leaves their
  // configuration at its defaults too.
  for (const auto& r : ads->hub().requests()) EXPECT_EQ(r.configuration, ph::RequestConfiguration{}) << r.format;
}

}  // namespace
}  // namespace playhouse::test
