#pragma once
// A fresh engine with an in-memory settings store and the scriptable ad networks; a scene builder
// that records which scenes were loaded; and the ad manager built in code, one fixed 1/60 s frame
// at a time.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/ads.h"
#include "platform/ads/ads_doubles.h"
#include "platform/core/codec.h"
#include "platform/core/core.h"
#include "platform/core/dump.h"
#include "platform/core/statics.h"
#include "platform/store/store.h"

namespace playhouse::test {

constexpr float kDt = 1.0f / 60.0f;

class AdsTest : public ::testing::Test {
 protected:
  AdsTest() {
    ph::registerCoreClasses();
    ph::registerAdClasses();
    playhouse::registerAdManagerClasses();
    ph::Statics::resetAll();
    ph::screen::reset();
    ph::log::clearCapture();
    store = &ph::Store::install(engine);
    auto fakes = ph::FakeAdNetworks::make();
    primary = fakes.primary;
    consent = fakes.consent;
    second = fakes.second;
    ads = &ph::Ads::install(engine, std::move(fakes.networks));
    engine.buildList() = {"first_screen", "loading", "main_menu"};
    engine.setSceneBuilder([this](const ph::SceneInfo& s) -> std::string {
      loads.push_back({s.index, engine.time().frameCount});
      return {};
    });
  }

  // A manager with its consent controller on one object, as the first screen holds it.
  MobAdsNetwork& manager(const std::function<void(MobAdsNetwork&)>& configure = {}) {
    ph::Engine::LoadScope scope;
    ph::SceneObject& o = engine.createObject("AdManager");
    auto& controller = o.addComponent<ph::ConsentController>();
    auto& m = o.addComponent<MobAdsNetwork>();
    m._consentController = &controller;
    if (configure) configure(m);
    return m;
  }

  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) engine.frame(kDt);
  }
  void seconds(double s) { frames(int(s / kDt + 0.5)); }
  long frame() const { return const_cast<ph::Engine&>(engine).time().frameCount; }

  // The manager answered all the way: consent not required, the network set up, every format
  // loaded (the full-screen ones showable unless told), the second network initialised.
  MobAdsNetwork& readyManager(const std::function<void(MobAdsNetwork&)>& configure = {}) {
    consent->formRequired = false;
    MobAdsNetwork& m = manager(configure);
    frames();
    consent->finishUpdate();
    frames();
    primary->finishInit();
    frames(2);
    second->finishInit(true);
    return m;
  }
  void answerAll(bool fill = true, bool canShow = true) {
    primary->answer("interstitial", fill, canShow);
    primary->answer("rewarded", fill, canShow);
    primary->answer("appOpen", fill, canShow);
    frames(2);
  }

  int logged(const std::string& text) const {
    int n = 0;
    for (const auto& l : ph::log::captured()) n += l.text == text;
    return n;
  }

  struct Load {
    int index;
    long frame;
  };
  ph::Engine engine;
  ph::Store* store = nullptr;
  ph::Ads* ads = nullptr;
  ph::FakePrimaryNetwork* primary = nullptr;
  ph::FakeConsent* consent = nullptr;
  ph::FakeSecondNetwork* second = nullptr;
  std::vector<Load> loads;
};

}  // namespace playhouse::test
