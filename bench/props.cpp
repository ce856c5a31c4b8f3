// Props and tap scripts in a room of 50 angle-based lockers (each closing on a shelf with an item)
// and 50 switches, with all seven tap scripts listening: the cost of the frame in which a tap on a
// switch goes down, against the same room without the props and scripts.
#include "props/props.h"

#include <benchmark/benchmark.h>

#include <string>

#include "game/game.h"
#include "input/input.h"
#include "platform/host/runtime.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "play/play.h"
#include "scenes/scenes.h"

namespace {

using namespace ph;
using namespace playhouse;

constexpr float kDt = 1.0f / 60.0f;

RuntimeOptions options() {
  log::setEcho(false);
  RuntimeOptions o;
  o.contentDir = PH_CONTENT_DIR;
  o.prefsFile = ":memory:";
  return o;
}

struct Room {
  Runtime runtime{options(), ph::registerGameClasses};
  Engine& engine() { return runtime.engine(); }

  explicit Room(bool props) {
    Engine& e = engine();
    Engine::LoadScope scope;
    SceneObject& room = e.createObject("room");
    SceneObject& bg = e.createObject("background", &room.transform());
    bg.addComponent<Sprite>().picture = Picture::ofShape(ShapeKind::Rect, {200, 10}, {1, 1, 1, 1});
    SceneObject& cam = e.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 0, -10});
    cam.addComponent<Camera>();
    cam.addComponent<ItemMover>().interactableLayer.bits = 1u
                                                           << unsigned(e.project().physicsLayer("InteractableObject"));
    e.createObject("touch_hub").addComponent<MainScript>().bgTransform = &bg.transform();
    e.instantiate(TemplateRef{"numbered_sounds", {}});
    // The switch that is tapped, at the centre of the view, and the rest of the room around it.
    for (int i = 0; i < 50; ++i) {
      SceneObject& s = e.createObject("switch" + std::to_string(i), &room.transform());
      s.transform().setPosition({i == 0 ? 0.0f : float(i) * 2.0f - 50.0f, 3.0f, 0.0f});
      s.addComponent<BoxCollider>();
      SceneObject& light = e.createObject("light", &s.transform());
      light.addComponent<Sprite>().picture = Picture::ofEmoji("💡");
      if (props) s.addComponent<SwitcherObject>().arrayOfToTurnOn = {&light};
    }
    for (int i = 0; i < 50; ++i) {
      SceneObject& l = e.createObject("locker" + std::to_string(i), &room.transform());
      l.transform().setPosition({float(i) * 3.0f - 75.0f, -1.0f, 0.0f});
      l.addComponent<BoxCollider>().size = {2, 3};
      SceneObject& shelf = e.createObject("shelf", &l.transform());
      auto& b = shelf.addComponent<BoxCollider>();
      b.isTrigger = true;
      auto& area = shelf.addComponent<PlacingObjectData>();
      SceneObject& point = e.createObject("point0", &shelf.transform());
      area.arrayOfPoints.push_back(&point.transform());
      SceneObject& cup = e.createObject("cup", &point.transform());
      cup.addComponent<Sprite>().picture = Picture::ofEmoji("☕");
      cup.addComponent<BoxCollider>();
      cup.addComponent<Interactable>();
      if (props) {
        auto& locker = l.addComponent<LockerObject>();
        locker.rotationAngleY = 100;
        locker.arrayOfAreaUnderConsidration.push_back(&b);
      }
    }
    if (props) {
      SceneObject& scripts = e.createObject("tap_scripts");
      scripts.addComponent<On_off_item_controll>();
      scripts.addComponent<raycast_dressup>();
      scripts.addComponent<Raycast_light>();
      scripts.addComponent<raycast_door_wash>();
      scripts.addComponent<door_open_close>();
      scripts.addComponent<Tap_Able_items>();
      scripts.addComponent<playparticles_pl>();
    }
  }
};

void tapFrames(benchmark::State& state, bool props) {
  Room room(props);
  Engine& e = room.engine();
  for (int i = 0; i < 120; ++i) e.frame(kDt);  // the lockers' first closing has ended
  const glm::vec3 at = Camera::main()->worldToScreen({0.0f, 3.0f, 0.0f});
  Input* input = Input::current();
  for (auto _ : state) {
    input->fingerDown(0, at.x, at.y);
    e.frame(kDt);  // the press: every locker, switch and tap script hears it
    state.PauseTiming();
    input->fingerUp(0);
    e.frame(kDt);
    state.ResumeTiming();
  }
  state.SetLabel(props ? "50 lockers, 50 switches, 7 tap scripts" : "the same room, no props");
}

void BM_TapWithProps(benchmark::State& state) { tapFrames(state, true); }
void BM_TapWithoutProps(benchmark::State& state) { tapFrames(state, false); }

BENCHMARK(BM_TapWithProps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TapWithoutProps)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
