#pragma once
// The room the play benchmarks build on: the game's runtime, a 50 x 10 background, the main
// camera with the dragger, the touch hub and a floor whose line is at y = -2. Each benchmark adds
// what it measures.
#include <string>
#include <vector>

#include "game/game.h"
#include "input/input.h"
#include "platform/host/runtime.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "play/play.h"

namespace bench {

inline ph::RuntimeOptions roomOptions(ph::ServiceSet services) {
  ph::log::setEcho(false);  // picks and drops write lines of their own
  ph::RuntimeOptions o;
  o.services = services;
  o.contentDir = PH_CONTENT_DIR;
  o.prefsFile = ":memory:";
  return o;
}

struct BenchRoom {
  ph::Runtime runtime;
  ph::Ref<ph::SceneObject> root;
  ph::Ref<ph::SceneObject> camera;
  ph::Engine& engine() { return runtime.engine(); }

  explicit BenchRoom(ph::ServiceSet services = ph::ServiceSet::All)
      : runtime(roomOptions(services), ph::registerGameClasses) {
    using namespace ph;
    Engine& e = engine();
    Engine::LoadScope scope;
    root = &e.createObject("room");
    SceneObject& bg = e.createObject("background", &root->transform());
    bg.addComponent<Sprite>().picture = Picture::ofShape(ShapeKind::Rect, {50, 10}, {1, 1, 1, 1});
    SceneObject& cam = e.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 0, -10});
    cam.addComponent<Camera>();
    cam.addComponent<playhouse::ItemMover>().interactableLayer.bits =
        1u << unsigned(e.project().physicsLayer("InteractableObject"));
    camera = &cam;
    SceneObject& hub = e.createObject("touch_hub");
    hub.addComponent<playhouse::MainScript>().bgTransform = &bg.transform();
    SceneObject& floor = e.createObject("floor", &root->transform());
    floor.setTag("Ground");
    floor.transform().setPosition({0, -2, 0});
    auto& fb = floor.addComponent<BoxCollider>();
    fb.size = {50, 3};
    fb.offset = {0, -1.5f};
  }

  // A placing area `width` wide (a trigger 0.6 high, drawn as a board) with points at `points`.
  playhouse::PlacingObjectData& area(const std::string& name, glm::vec2 pos, float width,
                                     const std::vector<glm::vec2>& points) {
    using namespace ph;
    Engine::LoadScope scope;
    SceneObject& o = engine().createObject(name, &root->transform());
    o.transform().setPosition({pos.x, pos.y, 0});
    Sprite& s = o.addComponent<Sprite>();
    s.picture = Picture::ofShape(ShapeKind::Rect, {width, 0.2f}, {0.6f, 0.4f, 0.2f, 1});
    s.sortingOrder = 4;
    auto& b = o.addComponent<BoxCollider>();
    b.size = {width, 0.6f};
    b.isTrigger = true;
    auto& a = o.addComponent<playhouse::PlacingObjectData>();
    a.objectForReference_SP = &s;
    for (std::size_t i = 0; i < points.size(); ++i) {
      SceneObject& p = engine().createObject("point" + std::to_string(i), &o.transform());
      p.transform().setLocalPosition({points[i].x, points[i].y, 0});
      a.arrayOfPoints.push_back(&p.transform());
    }
    return a;
  }
};

}  // namespace bench
