// Banners: the wanted state per banner kind, views made on the first wish to show, a late load
// that follows the latest wish, one view per kind.
#include "ads/ads_fixture.h"

namespace playhouse::test {
namespace {

// Set-up makes two views, the standard one at index 0 and the custom one at index 1, and the tests
// below rely on that order. No show call is made here, so both kinds must be wanted from the
// start.
TEST_F(AdsTest, SetUpRequestsBothBannersAndTheyShowOnceLoaded) {
  // The callback runs before the first frame, so the size and positions are in place when set-up
  // asks for the banners.
  MobAdsNetwork& m = readyManager([](MobAdsNetwork& x) {
    x._bannerType = AdSizes::SmartBanner;
    x._bannerPosition = ph::AdPosition::Bottom;
    x._customBannerPosition = ph::AdPosition::TopRight;
  });
  ASSERT_EQ(primary->createdBanners.size(), 2u);
  ph::FakeBanner& standard = *primary->createdBanners[0];
  ph::FakeBanner& custom = *primary->createdBanners[1];
  EXPECT_EQ(standard.size(), ph::AdSize::SmartBanner);
  EXPECT_EQ(standard.position(), ph::AdPosition::Bottom);
  EXPECT_EQ(standard.adUnit(), m.Admob_Banner);
  EXPECT_EQ(custom.size(), ph::AdSize::MediumRectangle);
  EXPECT_EQ(custom.position(), ph::AdPosition::TopRight);
  EXPECT_EQ(standard.loads, 1);
  standard.finishLoad(true);
  custom.finishLoad(true);
  frames();
  EXPECT_STREQ(standard.state(), "shown");
  EXPECT_STREQ(custom.state(), "shown");
  EXPECT_TRUE(m.isCustomBannerLoaded);
}

// Each row: what the shell wished before the load arrived, and what the view shows after.
struct WishCase {
  const char* name;
  bool custom;
  std::vector<BannerStatus> wishes;
  const char* stateAfterLoad;
};

class BannerWishes : public AdsTest, public ::testing::WithParamInterface<WishCase> {};

// The wishes are made while both views are still loading. In ShownThenHidden the view must end
// hidden, which fails if the first wish is kept or the load itself forces the view to show.
TEST_P(BannerWishes, ALateLoadFollowsTheLatestWish) {
  const WishCase& c = GetParam();
  MobAdsNetwork& m = readyManager();
  for (BannerStatus w : c.wishes) {
    if (c.custom)
      w == BannerStatus::Show ? m.ShowCustomBanner() : m.HideCustomBanner();
    else
      w == BannerStatus::Show ? m.ShowBanner() : m.HideBanner();
  }
  ph::FakeBanner& view = *primary->createdBanners[c.custom ? 1 : 0];
  view.finishLoad(true);
  frames();
  EXPECT_STREQ(view.state(), c.stateAfterLoad);
  // back() on an empty vector is undefined, so a row of the table needs at least one wish.
  EXPECT_EQ(c.custom ? m.statusOfCustomBanner : m.statusOfBanner, c.wishes.back());
  EXPECT_EQ(primary->createdBanners.size(), 2u) << "a wish never makes a second view while one exists";
}

// The last argument turns the row's name into the test's name, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Ads, BannerWishes,
    ::testing::Values(WishCase{"HiddenBeforeLoad", false, {BannerStatus::Hide}, "hidden"},
                      WishCase{"HiddenThenShown", false, {BannerStatus::Hide, BannerStatus::Show}, "shown"},
                      WishCase{"ShownThenHidden", false, {BannerStatus::Show, BannerStatus::Hide}, "hidden"},
                      WishCase{"CustomHiddenBeforeLoad", true, {BannerStatus::Hide}, "hidden"},
                      WishCase{"CustomHiddenThenShown", true, {BannerStatus::Hide, BannerStatus::Show}, "shown"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsTest, ShowBannerWithoutAViewMakesOneThatShowsWhenItArrives) {
  // Consent is required and then refused, so set-up makes neither of its usual views and the list
  // starts empty. ShowBanner() has to make the view itself, within the call.
  consent->formRequired = true;
  MobAdsNetwork& m = manager();
  frames();
  consent->finishUpdate();
  consent->answerForm(false);  // refused: no set-up, no banner
  frames();
  ASSERT_TRUE(primary->createdBanners.empty());
  m.ShowBanner();
  ASSERT_EQ(primary->createdBanners.size(), 1u);
  primary->createdBanners[0]->finishLoad(true);
  frames();
  EXPECT_STREQ(primary->createdBanners[0]->state(), "shown");
}

TEST_F(AdsTest, ASecondRequestDestroysTheFirstViewAndOnlyTheNewOneReports) {
  MobAdsNetwork& m = readyManager();
  m.RequestCustomBanner();
  // Two views come from set-up and the third from the repeated request. The destroyed one stays in
  // the list, so the test can still make it answer late.
  ASSERT_EQ(primary->createdBanners.size(), 3u);
  ph::FakeBanner& old = *primary->createdBanners[1];
  ph::FakeBanner& fresh = *primary->createdBanners[2];
  EXPECT_TRUE(old.destroyed());
  // Hidden before either view answers: the new view must take up this wish when its load arrives.
  m.HideCustomBanner();
  old.finishLoad(true);  // a late answer for the destroyed view
  frames();
  EXPECT_FALSE(m.isCustomBannerLoaded);
  fresh.finishLoad(true);
  frames();
  EXPECT_TRUE(m.isCustomBannerLoaded);
  EXPECT_STREQ(fresh.state(), "hidden");
  EXPECT_EQ(m.customBannerView.get(), &fresh);
}

TEST_F(AdsTest, ABannerThatFailsStaysEmptyAndLogsNothing) {
  MobAdsNetwork& m = readyManager();
  // Drops whatever set-up logged, so the check for an empty log covers the failed load alone.
  ph::log::clearCapture();
  primary->createdBanners[0]->finishLoad(false);
  frames();
  EXPECT_STREQ(primary->createdBanners[0]->state(), "loading");
  EXPECT_TRUE(ph::log::captured().empty());
  // A failed load does not change the wish: the banner is still meant to show.
  EXPECT_EQ(m.statusOfBanner, BannerStatus::Show);
}

TEST_F(AdsTest, RemoveBannerDestroysTheViewAndALaterShowMakesANewOne) {
  MobAdsNetwork& m = readyManager();
  ph::FakeBanner& first = *primary->createdBanners[0];
  m.RemoveBanner();
  EXPECT_TRUE(first.destroyed());
  EXPECT_FALSE(m.bannerView);
  m.ShowBanner();
  // Destroyed views still count: two from set-up and one from this show make three.
  EXPECT_EQ(primary->createdBanners.size(), 3u);
  m.RemoveBanner();
  m.RemoveBanner();  // nothing left: nothing happens
}

TEST_F(AdsTest, TheDumpShowsTheBannerStates) {
  MobAdsNetwork& m = readyManager();
  ph::Json before = ph::dumpState(engine)["ads"];
  EXPECT_EQ(before["banner"], "loading");
  primary->createdBanners[0]->finishLoad(true);
  primary->createdBanners[1]->finishLoad(true);
  frames();
  m.HideCustomBanner();
  // A dump is a snapshot, so it is taken again after the loads; `before` still says "loading".
  ph::Json after = ph::dumpState(engine)["ads"];
  EXPECT_EQ(after["banner"], "shown");
  EXPECT_EQ(after["customBanner"], "hidden");
  // The list keeps the order of set-up, so entry 1 is the custom banner.
  ASSERT_EQ(after["banners"].size(), 2u);
  EXPECT_EQ(after["banners"][1]["size"], "mediumRectangle");
}

}  // namespace
}  // namespace playhouse::test
