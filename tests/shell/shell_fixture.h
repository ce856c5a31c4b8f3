#pragma once
// A fresh engine for the shell's classes: input, the UI layer, an in-memory settings store, silent
// audio, tweens, animation players and the scriptable ad networks with an ad manager. Scene loads
// are recorded instead of built, so a test sees which screen each step asks for and when; the
// scene's numbered sounds are 65 silent sources under "sounds".
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/ads.h"
#include "audio/sounds.h"
#include "input/game_manager.h"
#include "input/input.h"
#include "platform/ads/ads_doubles.h"
#include "platform/anim/anim.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/core/statics.h"
#include "platform/input/input.h"
#include "platform/render/render.h"
#include "platform/store/store.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "shell/shell.h"
#include "shell/shell_services.h"

namespace playhouse::test {

constexpr float kDt = 1.0f / 60.0f;

class ShellTest : public ::testing::Test {
 protected:
  ShellTest() {
    ph::registerCoreClasses();
    ph::registerRenderClasses();
    ph::registerAudioClasses();
    ph::registerUiClasses();
    ph::registerAnimClasses();
    ph::registerAdClasses();
    playhouse::registerInputClasses();
    playhouse::registerSoundClasses();
    playhouse::registerShellClasses();
    playhouse::registerAdManagerClasses();
    ph::Statics::resetAll();
    ph::screen::reset();
    ph::screen::setSize(1920, 1080);
    ph::random::seed(3);
    ph::log::clearCapture();
    shell::setSettingsForTests({});
    GameManager::Instance().ForUI = GameManager::Instance().ForMiniGame = false;
    input = &ph::Input::install(engine);
    auto fakes = ph::FakeAdNetworks::make();
    consent = fakes.consent;
    ph::Ads::install(engine, std::move(fakes.networks));
    ph::UiSystem::install(engine);
    store = &ph::Store::install(engine);
    audio = &ph::Audio::install(engine);
    ph::Tweens::install(engine);
    ph::Animator::install(engine);
    ph::audio::loadSounds(PH_CONTENT_DIR, false);
    ph::setContentDir(PH_CONTENT_DIR);  // the shipped scene files: a level sign shows for a room that has one
    engine.buildList() = {"first_screen", "loading", "main_menu", "living_room", "bedroom", "kitchen", "playground"};
    engine.setSceneBuilder([this](const ph::SceneInfo& s) -> std::string {
      loads.push_back({s.index, engine.time().frameCount});
      return {};
    });
  }
  ~ShellTest() override {
    shell::resetSettings();
    ph::setContentDir("");
  }

  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) engine.frame(dt);
  }
  void seconds(double s) { frames(int(s / dt + 0.5)); }
  long frame() const { return const_cast<ph::Engine&>(engine).time().frameCount; }
  float timeScale() { return engine.time().timeScale; }

  ph::SceneObject& object(const std::string& name, ph::SceneObject* parent = nullptr) {
    return engine.createObject(name, parent ? &parent->transform() : nullptr);
  }
  ph::SceneObject& canvas(const std::string& name = "canvas") {
    ph::SceneObject& c = object(name);
    c.addComponent<ph::Canvas>();
    return c;
  }
  // A screen-space button of `size` pixels centred at (x, y) on a 1920x1080 screen.
  ph::Button& button(ph::SceneObject& parent, const std::string& name, glm::vec2 centre, glm::vec2 size = {200, 200}) {
    ph::SceneObject& o = object(name, &parent);
    auto& r = o.addComponent<ph::RectPlacement>();
    r.anchor = r.anchorMax = {0, 0};
    r.position = centre;
    r.size = size;
    return o.addComponent<ph::Button>();
  }
  ph::ProgressBar& bar(ph::SceneObject& parent) {
    ph::SceneObject& o = object("bar", &parent);
    o.addComponent<ph::RectPlacement>();
    return o.addComponent<ph::ProgressBar>();
  }

  // The scene's numbered sounds, 0 to 64, each a silent source of the click.
  sound_controller& sounds() {
    ph::SceneObject& keeper = object("sounds");
    auto& sc = keeper.addComponent<sound_controller>();
    for (int i = 0; i < 65; ++i) {
      auto& src = object("sound_" + std::to_string(i), &keeper).addComponent<ph::AudioSource>();
      src.clip = "click";
      src.playOnAwake = false;
      sc.sounds.push_back(&src);
    }
    return sc;
  }
  // How often numbered sound n has started.
  int played(int n) const {
    int count = 0;
    for (const auto& p : audio->played()) count += p.source == "/sounds/sound_" + std::to_string(n);
    return count;
  }

  // The ad manager as the first screen holds it; it waits on its consent update.
  MobAdsNetwork& adManager() {
    ph::Engine::LoadScope scope;
    ph::SceneObject& o = object("AdManager");
    auto& controller = o.addComponent<ph::ConsentController>();
    auto& m = o.addComponent<MobAdsNetwork>();
    m._consentController = &controller;
    m.PackageName = "org.playhouse.test";
    return m;
  }

  int logged(const std::string& text) const {
    int n = 0;
    for (const auto& l : ph::log::captured()) n += l.text == text;
    return n;
  }
  long loggedAt(const std::string& text) const {
    for (const auto& l : ph::log::captured())
      if (l.text == text) return l.frame;
    return -1;
  }
  // Taps a screen point: down, one frame, up, one frame.
  void tap(glm::vec2 p) {
    input->fingerDown(0, p.x, p.y);
    frames();
    input->fingerUp(0);
    frames();
  }
  void key(ph::Key k) {
    input->keyDown(k);
    frames();
    input->keyUp(k);
    frames();
  }

  struct Load {
    int index;
    long frame;
  };
  float dt = kDt;
  ph::Engine engine;
  ph::Input* input = nullptr;
  ph::Store* store = nullptr;
  ph::Audio* audio = nullptr;
  ph::FakeConsent* consent = nullptr;
  std::vector<Load> loads;
};

}  // namespace playhouse::test
