/*
 * Builds a small play scene in code for each test and drives it with simulated touches at a fixed
 * frame time. The constructor sets up the room, camera, hub and sounds, and keeps a reference to
 * each for the helpers. Tests then add items, ground, areas and blocks, which hang under the room
 * unless a parent is passed. Touch helpers turn world points into screen points through the
 * scene's camera, feed the input model and step the engine, so effects show only after frames have
 * run.
 */
#include "play_fixture.h"

#include <cmath>

#include "game/game.h"
#include "platform/core/statics.h"

namespace playhouse::test {

void registerGame() { ph::registerGameClasses(); }

namespace {
RuntimeOptions fixtureOptions() {
  RuntimeOptions o;
  o.contentDir = PH_CONTENT_DIR;
  o.screenWidth = 1920;
  o.screenHeight = 1080;
  o.prefsFile = ":memory:";
  return o;
}
}  // namespace

PlayFixture::PlayFixture() : runtime_(fixtureOptions(), registerGame) {
  // Runs after runtime_ is constructed but before the first scene object is created, so the reset
  // cannot wipe anything this scene sets up.
  Statics::resetAll();
  log::clearCapture();
  random::seed(7);
  Engine& e = engine();
  // Stays open until the constructor returns, so the fields and cross-references assigned below
  // are in place before the objects come alive.
  Engine::LoadScope scope;
  SceneObject& room = e.createObject("room");
  room_ = &room;

  SceneObject& bg = e.createObject("background", &room.transform());
  Sprite& bgSprite = bg.addComponent<Sprite>();
  bgSprite.picture = Picture::ofShape(ShapeKind::Rect, {40.0f, 10.0f}, {0.9f, 0.9f, 0.8f, 1.0f});
  bgSprite.sortingOrder = -100;

  SceneObject& cam = e.createObject("Main Camera");
  cam.setTag("MainCamera");
  cam.transform().setPosition({0.0f, 0.0f, -10.0f});
  cam.addComponent<Camera>().orthographicSize = 5;
  ItemMover& mover = cam.addComponent<ItemMover>();
  // Turns a layer index into a one-bit mask: index 8 gives 256. The index has to lie in 0 to 31
  // for the shift to be valid.
  mover.interactableLayer.bits = 1u << unsigned(e.project().physicsLayer("InteractableObject"));
  mover_ = &mover;
  cam.addComponent<CameraController>();
  camera_ = &cam;

  SceneObject& hubObject = e.createObject("touch_hub");
  MainScript& hub = hubObject.addComponent<MainScript>();
  hub.bgTransform = &bg.transform();
  hub.minimumSortingOrderForScene = 10;
  hub_ = &hub;

  SceneObject& fx = e.createObject("sound_manager");
  SoundManager& sm = fx.addComponent<SoundManager>();
  SceneObject& effect = e.createObject("effect_source", &fx.transform());
  AudioSource& effectSource = effect.addComponent<AudioSource>();
  effectSource.playOnAwake = false;
  SceneObject& loop = e.createObject("loop_source", &fx.transform());
  AudioSource& loopSource = loop.addComponent<AudioSource>();
  loopSource.playOnAwake = false;
  loopSource.loop = true;
  sm.effectSource = &effectSource;
  sm.loopSource = &loopSource;
  sounds_ = &sm;
}

// The body runs before members are destroyed, so statics are reset while runtime_ and its engine
// still exist.
PlayFixture::~PlayFixture() { Statics::resetAll(); }

Sprite& PlayFixture::addSprite(SceneObject& o, int order, const std::string& layer) {
  Sprite& s = o.addComponent<Sprite>();
  s.picture = Picture::ofShape(ShapeKind::Rect, {0.8f, 0.8f}, {0.5f, 0.6f, 0.9f, 1.0f});
  s.sortingOrder = order;
  s.sortingLayer = layer;
  return s;
}

Interactable& PlayFixture::item(const std::string& name, glm::vec2 pos, int order, float size, Transform* parent) {
  Engine::LoadScope scope;
  SceneObject& o = engine().createObject(name, parent ? parent : &room_->transform());
  o.transform().setPosition({pos.x, pos.y, 0.0f});
  addSprite(o, order);
  o.addComponent<BoxCollider>().size = {size, size};
  return o.addComponent<Interactable>();
}

SceneObject& PlayFixture::ground(const std::string& name, glm::vec2 pivot, float width, float depth) {
  Engine::LoadScope scope;
  SceneObject& o = engine().createObject(name, &room_->transform());
  o.setTag("Ground");
  o.transform().setPosition({pivot.x, pivot.y, 0.0f});
  BoxCollider& b = o.addComponent<BoxCollider>();
  b.size = {width, depth};
  // Shifts the box down by half its depth so its top edge sits on the pivot. With pivot y -2 and
  // depth 3 the centre is at -3.5 and the box spans -5 to -2.
  b.offset = {0.0f, -depth * 0.5f};
  return o;
}

PlacingObjectData& PlayFixture::area(const std::string& name, glm::vec2 pos, glm::vec2 size,
                                     const std::vector<glm::vec2>& points, int refOrder, Transform* parent) {
  Engine::LoadScope scope;
  SceneObject& o = engine().createObject(name, parent ? parent : &room_->transform());
  o.transform().setPosition({pos.x, pos.y, 0.0f});
  Sprite& ref = addSprite(o, refOrder);
  BoxCollider& b = o.addComponent<BoxCollider>();
  b.size = size;
  b.isTrigger = true;
  PlacingObjectData& a = o.addComponent<PlacingObjectData>();
  a.objectForReference_SP = &ref;
  // Points are offsets local to the area, stored in the order given; an empty list leaves the area
  // without points.
  for (std::size_t i = 0; i < points.size(); ++i) {
    SceneObject& p = engine().createObject("point" + std::to_string(i), &o.transform());
    p.transform().setLocalPosition({points[i].x, points[i].y, 0.0f});
    a.arrayOfPoints.push_back(&p.transform());
  }
  return a;
}

SceneObject& PlayFixture::block(const std::string& name, glm::vec2 pos, glm::vec2 size) {
  Engine::LoadScope scope;
  SceneObject& o = engine().createObject(name, &room_->transform());
  o.transform().setPosition({pos.x, pos.y, 0.0f});
  o.addComponent<BoxCollider>().size = size;
  return o;
}

// Appends without checking for duplicates, so a repeated call lists the same collider twice.
void PlayFixture::allow(Interactable& it, PlacingObjectData& a) {
  it.arrayOfAreasToCollideWith.push_back(a.object().getComponent<Collider>());
}

glm::vec2 PlayFixture::toScreen(glm::vec2 world) const {
  Camera* cam = camera_->getComponent<Camera>();
  const glm::vec3 s = cam->worldToScreen({world.x, world.y, 0.0f});
  return {s.x, s.y};
}

void PlayFixture::press(glm::vec2 world) {
  const glm::vec2 s = toScreen(world);
  // Press, move and release all use finger 0, so they form one continuous touch. Each runs a frame
  // of its own, so the engine steps between events.
  Input::current()->fingerDown(0, s.x, s.y);
  frames(1);
}

void PlayFixture::moveTo(glm::vec2 world) {
  const glm::vec2 s = toScreen(world);
  Input::current()->fingerMove(0, s.x, s.y);
  frames(1);
}

void PlayFixture::release() {
  Input::current()->fingerUp(0);
  frames(1);
}

void PlayFixture::frames(int n) {
  for (int i = 0; i < n; ++i) engine().frame(kDt);
}

// Rounds up to whole frames, so 0.01 s (0.6 of a frame) still runs one. Zero or less runs none.
void PlayFixture::seconds(float s) { frames(int(std::ceil(s / kDt))); }

void PlayFixture::dragDrop(glm::vec2 from, glm::vec2 to) {
  press(from);
  // Starts at 1 because the press already happened at the start point. From (0, 0) to (4, 2) it
  // visits (1, 0.5), (2, 1), (3, 1.5) and (4, 2).
  for (int i = 1; i <= 4; ++i) moveTo(from + (to - from) * (float(i) / 4.0f));
  release();
  seconds(1.0f);
}

std::vector<int> orders(const Interactable& it) {
  std::vector<int> out;
  for (Sprite* s : it.spriteSet()) out.push_back(s->sortingOrder);
  return out;
}

std::vector<std::string> playedClips() {
  std::vector<std::string> out;
  // Without a current audio service the result is an empty list, the same as when nothing was
  // played.
  if (Audio* a = Audio::current())
    for (const auto& r : a->played()) out.push_back(r.clip);
  return out;
}

}  // namespace playhouse::test
