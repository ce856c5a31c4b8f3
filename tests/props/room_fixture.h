#pragma once
// A small room built in code for the props and the tap scripts, driven through the input model at
// a fixed frame time: the main camera at the origin (orthographic size 5, 1920x1080) with the
// dragger and the panning camera, the touch hub, the effects player and the scene's numbered
// sounds (the shipped template). Shared by tests/props and tests/scenes; header only.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "audio/sounds.h"
#include "camera/camera.h"
#include "game/game.h"
#include "input/input.h"
#include "platform/anim/anim.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/core/statics.h"
#include "platform/host/runtime.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/store/store.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "play/play.h"
#include "props/props.h"
#include "scenes/scenes.h"
#include "shell/shell.h"

namespace playhouse::test {

using namespace ph;

class RoomFixture : public ::testing::Test {
 public:
  static constexpr float kDt = 1.0f / 60.0f;

  Engine& engine() { return runtime_.engine(); }

 protected:
  static RuntimeOptions options() {
    RuntimeOptions o;
    o.contentDir = PH_CONTENT_DIR;
    o.prefsFile = ":memory:";
    return o;
  }

  RoomFixture() : runtime_(options(), [] { ph::registerGameClasses(); }) {
    Statics::resetAll();
    GameManager::Instance().ForUI = GameManager::Instance().ForMiniGame = false;
    log::clearCapture();
    log::setEcho(false);
    random::seed(7);
    Engine& e = engine();
    audio::loadSounds(PH_CONTENT_DIR, false);
    Engine::LoadScope scope;
    room_ = &e.createObject("room");
    SceneObject& bg = e.createObject("background", &room_->transform());
    Sprite& wall = bg.addComponent<Sprite>();
    wall.picture = Picture::ofShape(ShapeKind::Rect, {40.0f, 10.0f}, {0.95f, 0.92f, 0.85f, 1.0f});
    wall.sortingOrder = -100;
    SceneObject& cam = e.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0.0f, 0.0f, -10.0f});
    cam.addComponent<Camera>().orthographicSize = 5;
    ItemMover& mover = cam.addComponent<ItemMover>();
    mover.interactableLayer.bits = 1u << unsigned(e.project().physicsLayer("InteractableObject"));
    mover_ = &mover;
    camera_ = &cam;
    SceneObject& hub = e.createObject("touch_hub");
    hub.addComponent<MainScript>().bgTransform = &bg.transform();
    SceneObject& fx = e.createObject("sound_manager");
    SoundManager& sm = fx.addComponent<SoundManager>();
    SceneObject& effect = e.createObject("effect_source", &fx.transform());
    AudioSource& source = effect.addComponent<AudioSource>();
    source.playOnAwake = false;
    sm.effectSource = &source;
    sm.buttonClick = "click";
    sounds_ = e.instantiate(TemplateRef{"numbered_sounds", {}});
  }

  ~RoomFixture() override {
    Statics::resetAll();
    GameManager::Instance().ForUI = GameManager::Instance().ForMiniGame = false;
  }

  // ---- builders: each object comes alive when its scope closes, with its fields set ----
  SceneObject& object(const std::string& name, glm::vec2 pos, SceneObject* parent = nullptr) {
    SceneObject& o = engine().createObject(name, parent ? &parent->transform() : &room_->transform());
    o.transform().setPosition({pos.x, pos.y, 0.0f});
    return o;
  }
  static Sprite& sprite(SceneObject& o, glm::vec2 size = {1.0f, 1.0f}, int order = 0) {
    Sprite& s = o.addComponent<Sprite>();
    s.picture = Picture::ofShape(ShapeKind::Rect, size, {0.5f, 0.6f, 0.9f, 1.0f});
    s.sortingOrder = order;
    return s;
  }
  static BoxCollider& box(SceneObject& o, glm::vec2 size = {1.0f, 1.0f}) {
    BoxCollider& b = o.addComponent<BoxCollider>();
    b.size = size;
    return b;
  }
  // A play object: a sprite, a box and an Interactable.
  Interactable& item(const std::string& name, glm::vec2 pos, SceneObject* parent = nullptr) {
    Engine::LoadScope scope;
    SceneObject& o = object(name, pos, parent);
    sprite(o, {0.6f, 0.6f}, 10);
    box(o, {0.6f, 0.6f});
    return o.addComponent<Interactable>();
  }
  // A placing area with points at the given offsets.
  PlacingObjectData& area(const std::string& name, glm::vec2 pos, glm::vec2 size, const std::vector<glm::vec2>& points,
                          SceneObject* parent = nullptr) {
    Engine::LoadScope scope;
    SceneObject& o = object(name, pos, parent);
    Sprite& ref = sprite(o, size, 5);
    box(o, size).isTrigger = true;
    PlacingObjectData& a = o.addComponent<PlacingObjectData>();
    a.objectForReference_SP = &ref;
    for (std::size_t i = 0; i < points.size(); ++i) {
      SceneObject& p = object("point" + std::to_string(i), pos + points[i], &o);
      a.arrayOfPoints.push_back(&p.transform());
    }
    return a;
  }
  // A "Ground" stretch whose pivot is its top (the floor line), `depth` deep.
  SceneObject& ground(glm::vec2 pivot, float width, float depth = 2.0f, const std::string& name = "floor") {
    Engine::LoadScope scope;
    SceneObject& o = object(name, pivot);
    o.setTag("Ground");
    box(o, {width, depth}).offset = {0.0f, -depth * 0.5f};
    return o;
  }
  static ParticleEffect& effect(SceneObject& o, float duration = 1.0f, bool loop = true) {
    ParticleEffect& fx = o.addComponent<ParticleEffect>();
    fx.picture = Picture::ofEmoji("💧", 0.2f);
    fx.duration = duration;
    fx.loop = loop;
    return fx;
  }

  // ---- touches through the input model ----
  glm::vec2 toScreen(glm::vec2 world) const {
    const glm::vec3 s = camera_->getComponent<Camera>()->worldToScreen({world.x, world.y, 0.0f});
    return {s.x, s.y};
  }
  void press(glm::vec2 world, int finger = 0) {
    const glm::vec2 s = toScreen(world);
    Input::current()->fingerDown(finger, s.x, s.y);
    frames(1);
  }
  void moveTo(glm::vec2 world, int finger = 0) {
    const glm::vec2 s = toScreen(world);
    Input::current()->fingerMove(finger, s.x, s.y);
    frames(1);
  }
  void release(int finger = 0) {
    Input::current()->fingerUp(finger);
    frames(1);
  }
  void tap(glm::vec2 world) {
    press(world);
    release();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine().frame(kDt);
  }
  void seconds(float s) { frames(int(std::ceil(s / kDt))); }
  void dragTo(glm::vec2 from, glm::vec2 to) {
    for (int i = 1; i <= 4; ++i) moveTo(from + (to - from) * (float(i) / 4.0f));
    release();
    seconds(1.0f);
  }
  // Presses at `from`, carries what it picked to `to` in `moves` even steps and lets go (no waiting).
  void carry(glm::vec2 from, glm::vec2 to, int moves = 6) {
    press(from);
    for (int i = 1; i <= moves; ++i) moveTo(from + (to - from) * (float(i) / float(moves)));
    release();
  }

  // ---- what sounded ----
  std::size_t playCount() const { return Audio::current()->played().size(); }
  // Numbered sounds started since play record `from`, in order.
  std::vector<int> numberedSince(std::size_t from) const {
    std::vector<int> out;
    const auto& played = Audio::current()->played();
    for (std::size_t i = from; i < played.size(); ++i) {
      const std::string& s = played[i].source;
      // The numbered sounds are the template's children "sound_00" to "sound_64".
      const auto at = s.rfind("/sound_");
      if (at != std::string::npos && s.size() == at + 9 && std::isdigit(static_cast<unsigned char>(s[at + 7])))
        out.push_back(std::stoi(s.substr(at + 7)));
    }
    return out;
  }
  std::vector<std::string> clipsSince(std::size_t from) const {
    std::vector<std::string> out;
    const auto& played = Audio::current()->played();
    for (std::size_t i = from; i < played.size(); ++i) out.push_back(played[i].clip);
    return out;
  }
  // Numbered sound n sounds now.
  bool sounding(int n) const {
    char name[16];
    std::snprintf(name, sizeof name, "/sound_%02d", n);
    for (const auto& v : Audio::current()->playing())
      if (v.source.size() >= 9 && v.source.compare(v.source.size() - 9, 9, name) == 0) return true;
    return false;
  }

  Runtime runtime_;
  Ref<SceneObject> room_;
  Ref<SceneObject> camera_;
  Ref<ItemMover> mover_;
  Ref<SceneObject> sounds_;
};

}  // namespace playhouse::test
