// Play objects in a generated room of 1,000 to 10,000 items and 100 placing areas: the cost of a
// frame while an item is picked, carried over 30 moves, dropped onto a table point and tweened
// there; of a frame in which nothing is touched; and of sorting an overlapping cluster of 50 items
// by height.
#include "play/play.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "bench_room.h"
#include "game/game.h"
#include "input/input.h"
#include "platform/host/runtime.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"

namespace {

using namespace ph;
using namespace playhouse;

constexpr float kDt = 1.0f / 60.0f;

// The whole runtime of a play scene, or only the services the play objects use (input, physics,
// tweens, animation, audio), to tell the play objects' share of a frame from the rest.
struct Room : bench::BenchRoom {
  explicit Room(bool allServices) : BenchRoom(allServices ? ServiceSet::All : ServiceSet::Play) {}

  PlacingObjectData& area(const std::string& name, glm::vec2 pos) {
    return BenchRoom::area(name, pos, 1.6f, {{-0.6f, 0.1f}, {-0.2f, 0.1f}, {0.2f, 0.1f}, {0.6f, 0.1f}});
  }

  Interactable& item(const std::string& name, glm::vec2 pos) {
    Engine::LoadScope scope;
    SceneObject& o = engine().createObject(name, &root->transform());
    o.transform().setPosition({pos.x, pos.y, 0});
    Sprite& s = o.addComponent<Sprite>();
    s.picture = Picture::ofEmoji("🍎", 0.6f);
    s.sortingOrder = 20;
    o.addComponent<BoxCollider>().size = {0.6f, 0.6f};
    return o.addComponent<Interactable>();
  }

  glm::vec2 screen(glm::vec2 world) const {
    const glm::vec3 s = Camera::main()->worldToScreen({world.x, world.y, 0});
    return {s.x, s.y};
  }
};

// 100 areas over the floor, and `count` items on the floor band, a few overlapping their
// neighbours (ten rows of a hundred per thousand items).
std::vector<PlacingObjectData*> fillRoom(Room& room, int count) {
  std::vector<PlacingObjectData*> areas;
  for (int i = 0; i < 100; ++i)
    areas.push_back(
        &room.area("area" + std::to_string(i), {-24.0f + float(i % 25) * 2.0f, 1.0f + float(i / 25) * 1.0f}));
  const float rowStep = 2.7f / float(std::max(10, count / 100));
  for (int i = 0; i < count; ++i)
    room.item("item" + std::to_string(i), {-24.5f + float(i % 100) * 0.49f, -2.3f - float(i / 100) * rowStep});
  return areas;
}

void BM_WholeDragInACrowdedRoom(benchmark::State& state) {
  Room room(state.range(0) != 0);
  std::vector<PlacingObjectData*> areas = fillRoom(room, int(state.range(1)));
  // The dragged plate may go onto every area, as a table item does.
  Interactable& plate = room.item("plate", {0.2f, -4.8f});
  plate.object().getComponent<Sprite>()->sortingOrder = 30;  // drawn over the crowd, so the finger takes it
  for (PlacingObjectData* a : areas) plate.arrayOfAreasToCollideWith.push_back(a->object().getComponent<Collider>());
  Engine& e = room.engine();
  for (int i = 0; i < 3; ++i) e.frame(kDt);

  Input& input = *Input::current();
  const glm::vec2 from = room.screen({0.2f, -4.8f});
  const glm::vec2 to = room.screen({0.2f, 1.1f});  // over the points of area 12
  long frames = 0;
  for (auto _ : state) {
    input.fingerDown(0, from.x, from.y);
    e.frame(kDt);
    for (int m = 1; m <= 30; ++m) {
      const glm::vec2 p = from + (to - from) * (float(m) / 30.0f);
      input.fingerMove(0, p.x, p.y);
      e.frame(kDt);
    }
    input.fingerUp(0);
    for (int f = 0; f < 20; ++f) e.frame(kDt);  // release wait, drop, 0.25 s tween
    frames += 51;
    state.PauseTiming();
    if (plate.transform().parent() == &room.root->transform()) {
      state.SkipWithError("the plate never reached an area");
      break;
    }
    plate.transform().setParent(&room.root->transform(), false);
    plate.transform().setPosition({0.2f, -4.8f, 0});
    plate.ChildOfPAO = false;
    plate.object().getComponent<Sprite>()->sortingOrder = 30;
    e.frame(kDt);
    state.ResumeTiming();
  }
  state.counters["per_frame"] =
      benchmark::Counter(double(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WholeDragInACrowdedRoom)
    ->ArgNames({"all_services", "items"})
    ->Args({1, 1000})
    ->Args({0, 1000})
    ->Args({1, 5000})
    ->Args({1, 10000})
    ->Unit(benchmark::kMillisecond);

// The same room with the whole runtime, nobody touching it: what a still room costs a frame.
void BM_IdleRoom(benchmark::State& state) {
  Room room(true);
  fillRoom(room, int(state.range(0)));
  Engine& e = room.engine();
  for (int i = 0; i < 3; ++i) e.frame(kDt);
  for (auto _ : state) e.frame(kDt);
}
BENCHMARK(BM_IdleRoom)->ArgName("items")->Arg(5000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_SortClusterOf50(benchmark::State& state) {
  Room room(true);
  std::vector<Interactable*> pile;
  for (int i = 0; i < 50; ++i)
    pile.push_back(&room.item("pile" + std::to_string(i), {float(i % 10) * 0.3f, -3.0f + float(i / 10) * 0.3f}));
  Engine& e = room.engine();
  e.frame(kDt);
  for (auto _ : state) pile[25]->ChangeMySortingOrderAccordingToWorld();
}
BENCHMARK(BM_SortClusterOf50)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
