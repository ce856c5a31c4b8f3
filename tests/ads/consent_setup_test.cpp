// Consent and set-up: the first-frame check, the consent completion in each outcome, the timed move
// to the main menu, the single-instance rule and the store page.
#include "ads/ads_fixture.h"
#include "platform/core/screen.h"

namespace playhouse::test {
namespace {

enum class Answer { None, Consent, Refuse, FormError };

struct ConsentCase {
  const char* name;
  ph::ConsentStatus before;  // what an earlier run left
  bool formRequired;         // the region needs a form
  std::optional<std::string> updateError;
  Answer answer;
  int setUps;  // InitializeAds runs (each initialises the primary network)
  bool formShown;
  const char* errorLine;  // "" when no error is logged
};

class ConsentOutcomes : public AdsTest, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(ConsentOutcomes, SetUpAndMainMenuFollowTheConsent) {
  const ConsentCase& c = GetParam();
  consent->statusNow = c.before;
  consent->formRequired = c.formRequired;
  MobAdsNetwork& m = manager();
  frames();  // the first frame: InitializeConsentBasedAds
  ASSERT_TRUE(consent->waitingUpdate());
  frames(10);  // the update takes a while, so a set-up at the first frame loads the menu on its own
  consent->finishUpdate(c.updateError);
  if (c.answer != Answer::None) {
    ASSERT_TRUE(consent->formShowing());
    consent->answerForm(c.answer == Answer::Consent,
                        c.answer == Answer::FormError ? std::optional<std::string>("form broke") : std::nullopt);
  }
  const long completed = frame();
  EXPECT_EQ(consent->formsShown, c.formShown ? 1 : 0);
  EXPECT_EQ(primary->initializeCalls, c.setUps);
  EXPECT_EQ(second->count("initialize"), c.setUps > 0 ? 1 : 0) << "the second network is initialised once";
  if (*c.errorLine) {
    EXPECT_EQ(logged(c.errorLine), 1);
    EXPECT_TRUE(store->hasKey("Consent"));
    EXPECT_EQ(store->getInt("Consent", -1), 0);
  } else {
    EXPECT_FALSE(store->hasKey("Consent"));
    EXPECT_EQ(logged("Consent information updated."), 1);
  }

  // Each set-up (and a completion without one) loads the main menu 1.5 s of real time later.
  seconds(1.4);
  EXPECT_TRUE(loads.empty() || c.before == ph::ConsentStatus::Obtained);
  seconds(0.2);
  const std::size_t expectedLoads = c.setUps > 0 ? std::size_t(c.setUps) : 1;
  ASSERT_EQ(loads.size(), expectedLoads);
  for (const Load& l : loads) EXPECT_EQ(l.index, 2);
  EXPECT_NEAR(double(loads.back().frame - completed) * kDt, 1.5, 2 * kDt);

  // Without a set-up nothing was requested; with one, everything is, once the network is ready.
  while (primary->finishInit()) {
  }
  frames(2);
  const int perFormat = c.setUps;
  EXPECT_EQ(primary->waiting("interstitial"), perFormat);
  EXPECT_EQ(primary->waiting("rewarded"), perFormat);
  EXPECT_EQ(primary->waiting("appOpen"), perFormat);
  EXPECT_EQ(int(primary->createdBanners.size()), 2 * perFormat);
  EXPECT_EQ(m.initialized, c.setUps > 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ads, ConsentOutcomes,
    ::testing::Values(
        ConsentCase{"FormConsent", ph::ConsentStatus::Unknown, true, std::nullopt, Answer::Consent, 1, true, ""},
        ConsentCase{"FormRefused", ph::ConsentStatus::Unknown, true, std::nullopt, Answer::Refuse, 0, true, ""},
        ConsentCase{"NoFormNeeded", ph::ConsentStatus::Unknown, false, std::nullopt, Answer::None, 1, false, ""},
        ConsentCase{"UpdateFails", ph::ConsentStatus::Unknown, true, "offline", Answer::None, 0, false,
                    "Failed to gather consent with error: offline"},
        ConsentCase{"FormFails", ph::ConsentStatus::Unknown, true, std::nullopt, Answer::FormError, 0, true,
                    "Failed to gather consent with error: form broke"},
        ConsentCase{"ReturningWithConsent", ph::ConsentStatus::Obtained, true, std::nullopt, Answer::None, 2, false,
                    ""},
        ConsentCase{"ReturningUpdateFails", ph::ConsentStatus::Obtained, true, "offline", Answer::None, 2, false,
                    "Failed to gather consent with error: offline"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsTest, TheConsentUpdateCarriesTheUnderAgeTagOfTheConfiguration) {
  manager([](MobAdsNetwork& m) { m.tagForUnderAgeOfConsent = true; });
  frames();
  ASSERT_TRUE(consent->lastParams);
  EXPECT_TRUE(consent->lastParams->tagForUnderAgeOfConsent);
}

TEST_F(AdsTest, ASecondManagerRemovesItselfAndLeavesTheFirstAlone) {
  MobAdsNetwork& first = readyManager();
  answerAll();
  ASSERT_TRUE(first.interstitial1);
  const int inits = primary->initializeCalls;
  const int updates = consent->updates;

  MobAdsNetwork& copy = manager();  // the first screen loaded again
  EXPECT_TRUE(copy.object().destroyed());
  frames(2);
  EXPECT_EQ(MobAdsNetwork::instance.get(), &first);
  EXPECT_EQ(consent->updates, updates) << "the copy gathers no consent";
  EXPECT_EQ(primary->initializeCalls, inits);
  EXPECT_TRUE(first.interstitial1);
  EXPECT_TRUE(first.bannerView);
  EXPECT_FALSE(first.object().destroyed());
}

TEST_F(AdsTest, TheManagerSurvivesSceneLoads) {
  MobAdsNetwork& m = readyManager();
  ASSERT_TRUE(engine.loadScene(1));
  frames(2);
  ASSERT_EQ(MobAdsNetwork::instance.get(), &m);
  EXPECT_FALSE(m.object().destroyed());
}

TEST_F(AdsTest, RateUsOpensTheStorePageOfThePackage) {
  struct Row {
    const char* package;
    const char* address;
  };
  for (const Row& r : {Row{"org.playhouse.game", "https://play.google.com/store/apps/details?id=org.playhouse.game"},
                       Row{"", "https://play.google.com/store/apps/details?id="}}) {
    ph::screen::reset();
    MobAdsNetwork& m = manager([&](MobAdsNetwork& x) { x.PackageName = r.package; });
    m.RateUs();
    ASSERT_EQ(ph::screen::openedUrls().size(), 1u);
    EXPECT_EQ(ph::screen::openedUrls()[0], r.address);
  }
}

TEST_F(AdsTest, WithoutAConsentControllerNothingIsAskedAndTheCheckSaysSo) {
  ph::Engine::LoadScope scope;
  auto& m = engine.createObject("AdManager").addComponent<MobAdsNetwork>();
  std::vector<std::string> problems;
  m.classInfo().validateAll(m, problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("_consentController"), std::string::npos);
}

}  // namespace
}  // namespace playhouse::test
