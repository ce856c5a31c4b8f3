// The soak: many seeded advert cycles on the simulated networks with random fills, failures,
// delays, foreground changes and callbacks from the network's thread. After each cycle, once the
// networks are quiet, the manager's flags must be consistent. The short run is part of the suite;
// the full 10,000 cycles run on request (docs/reliability.md):
//   build/asan/tests/ads_tests --gtest_also_run_disabled_tests --gtest_filter='AdsSoak.*'
#include <gtest/gtest.h>

#include <random>

#include "ads/ads.h"
#include "platform/ads/ads_simulated.h"
#include "platform/core/codec.h"
#include "platform/core/core.h"
#include "platform/core/statics.h"
#include "platform/input/input.h"
#include "platform/store/store.h"

namespace playhouse::test {
namespace {

constexpr float kDt = 1.0f / 60.0f;

struct SoakResult {
  int cycles = 0;
  long frames = 0;
  int interstitials = 0, rewardedCalls = 0, successes = 0, fails = 0, appOpens = 0, foreground = 0;
};

SoakResult soak(int cycles, std::uint64_t seed, bool closedFirst) {
  SoakResult out;
  ph::registerCoreClasses();
  ph::registerAdClasses();
  playhouse::registerAdManagerClasses();
  ph::Statics::resetAll();
  ph::screen::reset();
  ph::screen::setSize(1920, 1080);
  ph::log::clearCapture();
  ph::Engine engine;
  ph::Input& input = ph::Input::install(engine);
  ph::Store::install(engine);
  ph::SimulationSettings s;
  s.seed = seed;
  s.offThread = 0.5;
  s.adSeconds = 0.4;
  s.closedFirst = closedFirst;
  s.previous = "obtained";
  s.initDelay = {0.05, 0.4};
  s.secondInitDelay = {0.05, 0.4};
  for (ph::FormatBehaviour* f : {&s.banner, &s.interstitial, &s.rewarded, &s.appOpen, &s.secondAds}) {
    f->fill = 0.7;
    f->delay = {0.02, 0.6};
    f->canShow = 0.8;
  }
  ph::Ads& ads = ph::Ads::install(engine, ph::makeSimulatedNetworks(s));
  engine.buildList() = {"first_screen", "loading", "main_menu"};
  engine.setSceneBuilder([](const ph::SceneInfo&) { return std::string(); });

  MobAdsNetwork* m = nullptr;
  {
    ph::Engine::LoadScope scope;
    ph::SceneObject& o = engine.createObject("AdManager");
    auto& consent = o.addComponent<ph::ConsentController>();
    m = &o.addComponent<MobAdsNetwork>();
    m->_consentController = &consent;
    m->AppOpenRequired = true;
    m->tagForChildDirectedTreatment = ph::ChildDirected::Yes;
  }
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) engine.frame(kDt);
  };
  frames(90);

  std::mt19937_64 rng(seed * 7919 + 1);
  auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
  const ph::SimulatedLayout layout = ph::SimulatedLayout::of(1920, 1080);
  auto quiet = [&] {
    ph::Json section;
    ads.driver()->dump(section);
    return section["simulation"]["showing"] == "none" && ads.hub().queue.pending() == 0 && !engine.appPaused();
  };

  for (int c = 0; c < cycles; ++c) {
    int successes = 0, fails = 0;
    bool rewarded = false;
    frames(pick(90));  // time for loads on their way, sometimes not enough
    switch (pick(8)) {
      case 0:
      case 1:
        m->ShowInterstitial();
        out.interstitials++;
        break;
      case 2:
      case 3:
        rewarded = true;
        out.rewardedCalls++;
        m->ShowRewardedAd([&] { successes++; }, [&] { fails++; });
        break;
      case 4:  // leaving the app and coming back: perhaps an app-open advert
        engine.setAppPaused(true);
        frames(1 + pick(20));
        engine.setAppPaused(false);
        out.foreground++;
        break;
      case 5:
        pick(2) ? m->ShowBanner() : m->HideBanner();
        pick(2) ? m->ShowCustomBanner() : m->HideCustomBanner();
        break;
      case 6:
        m->ShowAppOpenAd();
        out.appOpens++;
        break;
      case 7:
        m->InitializeAds();  // a set-up again (the privacy check): every format is requested anew
        break;
    }
    // The cycle plays out: now and then a finger closes the advert early, or the app leaves and
    // comes back in the middle of it.
    for (int f = 0; f < 60 * 8; ++f) {
      if (pick(40) == 0) {
        input.fingerDown(0, layout.closeButton.x + 5, layout.closeButton.y + 5);
        frames(1);
        input.fingerUp(0);
      }
      if (pick(200) == 0) {
        engine.setAppPaused(true);
        frames(1 + pick(5));
        engine.setAppPaused(false);
      }
      frames(1);
      if (f > 5 && quiet()) break;
    }
    // Loads still on their way hand over now and then: wait for a frame that leaves nothing behind.
    for (int k = 0; k < 600 && !quiet(); ++k) frames(1);
    // Consistent once quiet: nothing counts as on screen, one banner view per kind at most, and a
    // rewarded request ended in at most one of its actions.
    const bool consistent = quiet() && !m->isAdRunning && !m->isAppOpenRunning && ads.primary().banners().size() <= 2 &&
                            (!rewarded || successes + fails <= 1);
    if (!consistent) {
      ph::Json section;
      ads.driver()->dump(section);
      ADD_FAILURE() << "cycle " << c << ": isAdRunning " << m->isAdRunning << ", isAppOpenRunning "
                    << m->isAppOpenRunning << ", paused " << engine.appPaused() << ", pending "
                    << ads.hub().queue.pending() << ", banners " << ads.primary().banners().size() << ", actions "
                    << successes + fails << ", " << section.dump();
      const auto& lines = ph::log::captured();
      for (std::size_t i = lines.size() > 30 ? lines.size() - 30 : 0; i < lines.size(); ++i)
        ADD_FAILURE() << lines[i].frame << " " << lines[i].text;
      break;
    }
    out.successes += successes;
    out.fails += fails;
    out.cycles++;
  }
  out.frames = engine.time().frameCount;
  return out;
}

TEST(AdsSoak, TwoHundredCyclesInEachCloseOrder) {
  for (bool closedFirst : {true, false}) {
    const SoakResult r = soak(100, 11, closedFirst);
    EXPECT_EQ(r.cycles, 100);
    EXPECT_GT(r.successes, 0);
  }
}

TEST(AdsSoak, DISABLED_TenThousandCycles) {
  const SoakResult a = soak(5000, 2026, true);
  const SoakResult b = soak(5000, 2027, false);
  EXPECT_EQ(a.cycles + b.cycles, 10000);
  std::printf(
      "soak: %d cycles in %ld frames; %d interstitial and %d rewarded requests (%d rewards, %d fails), %d app-open "
      "asks, %d foreground changes\n",
      a.cycles + b.cycles, a.frames + b.frames, a.interstitials + b.interstitials, a.rewardedCalls + b.rewardedCalls,
      a.successes + b.successes, a.fails + b.fails, a.appOpens + b.appOpens, a.foreground + b.foreground);
}

}  // namespace
}  // namespace playhouse::test
