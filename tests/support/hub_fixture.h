#pragma once
// A fresh engine with the services the touch hub, the sound switches and the cameras use: input,
// the UI layer, an in-memory settings store, silent audio and tweens. Scenes are built in code;
// fingers are driven through the input model, one fixed 1/60 s frame at a time.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "audio/sounds.h"
#include "camera/camera.h"
#include "input/input.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/core/statics.h"
#include "platform/input/input.h"
#include "platform/render/render.h"
#include "platform/store/store.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "scenes/scenes.h"
#include "shell/shell.h"

namespace playhouse::test {

constexpr float kDt = 1.0f / 60.0f;

inline void registerEverything() {
  ph::registerCoreClasses();
  ph::registerRenderClasses();
  ph::registerAudioClasses();
  ph::registerUiClasses();
  playhouse::registerInputClasses();
  playhouse::registerSoundClasses();
  playhouse::registerCameraClasses();
  playhouse::registerShellClasses();
  playhouse::registerScenesClasses();
}

class HubTest : public ::testing::Test {
 protected:
  HubTest() {
    registerEverything();
    ph::Statics::resetAll();
    playhouse::MainScript::OnMouseDown.clear();
    playhouse::MainScript::OnMouseMoved.clear();
    playhouse::MainScript::OnMouseEnded.clear();
    ph::screen::reset();
    ph::screen::setSize(1920, 1080);
    ph::random::seed(7);
    input = &ph::Input::install(engine);
    ph::UiSystem::install(engine);
    store = &ph::Store::install(engine);
    audio = &ph::Audio::install(engine);
    ph::Tweens::install(engine);
    ph::log::clearCapture();
  }

  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) engine.frame(kDt);
  }
  void seconds(float s) { frames(int(s / kDt + 0.5f)); }

  // Finger 0 down, one frame, up, one frame.
  void tap(float x, float y) {
    input->fingerDown(0, x, y);
    frames();
    input->fingerUp(0);
    frames();
  }

  ph::SceneObject& object(const std::string& name, ph::SceneObject* parent = nullptr) {
    return engine.createObject(name, parent ? &parent->transform() : nullptr);
  }

  // A screen-space button of `size` pixels centred at (x, y) on a 1920x1080 screen.
  ph::Button& button(ph::SceneObject& canvas, const std::string& name, glm::vec2 centre, glm::vec2 size = {200, 200}) {
    ph::SceneObject& o = object(name, &canvas);
    auto& r = o.addComponent<ph::RectPlacement>();
    r.anchor = r.anchorMax = {0, 0};
    r.pivot = {0.5f, 0.5f};
    r.position = centre;
    r.size = size;
    return o.addComponent<ph::Button>();
  }

  ph::SceneObject& canvas() {
    ph::SceneObject& c = object("canvas");
    c.addComponent<ph::Canvas>();
    return c;
  }

  ph::Engine engine;
  ph::Input* input = nullptr;
  ph::Store* store = nullptr;
  ph::Audio* audio = nullptr;
};

}  // namespace playhouse::test
