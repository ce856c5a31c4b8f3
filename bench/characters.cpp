// Characters: making room in an open drawer of 40 characters (39 of them shift one place), and a
// character's drop in a room of 100 placing areas, onto a seat point and onto the floor.
#include "characters/characters.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench_room.h"
#include "game/game.h"
#include "input/input.h"
#include "platform/anim/anim.h"
#include "platform/audio/audio.h"
#include "platform/host/runtime.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/tween/tween.h"
#include "play/play.h"

namespace {

using namespace ph;
using namespace playhouse;

constexpr float kDt = 1.0f / 60.0f;

// A play scene's room; the rest is built by each case.
struct Room : bench::BenchRoom {
  // A small figure: a body, two hands with points, a dress and shoes.
  CharacterManager& character(const std::string& name, Transform* parent, glm::vec2 feet) {
    Engine::LoadScope scope;
    SceneObject& o = engine().createObject(name, parent ? parent : &root->transform());
    o.setTag("Character");
    o.transform().setLocalPosition(parent ? glm::vec3(0.0f) : glm::vec3(feet.x, feet.y, 0));
    Sprite& s = o.addComponent<Sprite>();
    s.picture = Picture::ofShape(ShapeKind::Rounded, {1, 2}, {0.9f, 0.6f, 0.7f, 1});
    s.sortingOrder = 10;
    auto& b = o.addComponent<BoxCollider>();
    b.size = {1, 2.2f};
    b.offset = {0, 1.1f};
    o.addComponent<AnimationPlayer>();
    CharacterManager& c = o.addComponent<CharacterManager>();
    c.AutoGetParts = true;
    for (const char* n : {"dress", "shoes"}) {
      SceneObject& d = engine().createObject(n, &o.transform());
      d.addComponent<Sprite>().picture = Picture::ofEmoji("👗", 1.2f);
      (n[0] == 'd' ? c.arrayOfDress : c.arrayOfShoes).push_back(&d);
    }
    for (const char* hand : {"PlacingObjectForLeftHand", "PlacingObjectForRightHand"}) {
      SceneObject& h = engine().createObject(hand, &o.transform());
      h.transform().setLocalPosition({hand[14] == 'L' ? -0.6f : 0.6f, 0.8f, 0});
      auto& hb = h.addComponent<BoxCollider>();
      hb.size = {0.5f, 0.5f};
      hb.isTrigger = true;
      auto& a = h.addComponent<PlacingObjectData>();
      SceneObject& p = engine().createObject("hand_point", &h.transform());
      a.arrayOfPoints.push_back(&p.transform());
    }
    return c;
  }

  PlacingObjectData& seat(const std::string& name, glm::vec2 pos) { return area(name, pos, 1.4f, {{0, 0.1f}}); }
};

void BM_MakingRoomInADrawerOf40(benchmark::State& state) {
  Room room;
  Engine& e = room.engine();
  CharacterBarController* drawer = nullptr;
  std::vector<Transform*> points;
  {
    Engine::LoadScope scope;
    SceneObject& o = e.createObject("drawer", &room.camera->transform());
    o.transform().setLocalPosition({0, 0, 10});
    o.addComponent<Sprite>().picture = Picture::ofShape(ShapeKind::Rect, {40 * 2.5f + 2, 3}, {0.9f, 0.8f, 1, 1});
    drawer = &o.addComponent<CharacterBarController>();
    for (int i = 0; i < 40; ++i) {
      SceneObject& p = e.createObject("point" + std::to_string(i), &o.transform());
      p.transform().setLocalPosition({-48.75f + 2.5f * float(i), -1.2f, 0});
      drawer->arrayOfStandingPoints.push_back(&p.transform());
      points.push_back(&p.transform());
    }
  }
  for (int i = 0; i < 39; ++i) room.character("kid" + std::to_string(i), points[std::size_t(i)], {});
  // The carried one: out of the drawer, already over it.
  CharacterManager& carried = room.character("carried", nullptr, {0, 0});
  for (int f = 0; f < 3; ++f) e.frame(kDt);
  drawer->OpenPanel();
  for (int f = 0; f < 60; ++f) e.frame(kDt);
  // A touch that began on the open drawer: from here on its moves make room.
  const glm::vec3 inside = room.camera->getComponent<Camera>()->worldToScreen({0.0f, -6.5f, 0.0f});
  drawer->OnTouchBegin(inside);
  ItemMover::selectedItem = &carried.object();

  // Over point 0, then over point 39: each move shifts 39 characters by one place.
  bool up = true;
  for (auto _ : state) {
    const glm::vec3 p = points[up ? 0 : 39]->position();
    carried.transform().setPosition({p.x, p.y + 0.2f, 0});
    drawer->OnTouchMoved();
    up = !up;
    state.PauseTiming();
    e.frame(0.3f);  // the 0.25 s slides end
    state.ResumeTiming();
  }
  if (drawer->characterOn(up ? 39 : 0) != nullptr) state.SkipWithError("no room was made");
  ItemMover::selectedItem.reset();
}
BENCHMARK(BM_MakingRoomInADrawerOf40)->Unit(benchmark::kMicrosecond);

// The drop decision of a character allowed on 100 seats, let go over the one listed last (onto
// its point), or over the floor below them (sorted among what it overlaps).
void BM_CharacterDropAmong100Areas(benchmark::State& state) {
  const bool ontoSeat = state.range(0) != 0;
  Room room;
  Engine& e = room.engine();
  std::vector<PlacingObjectData*> seats;
  for (int i = 0; i < 100; ++i)
    seats.push_back(
        &room.seat("seat" + std::to_string(i), {-24.0f + float(i % 25) * 2.0f, -1.0f + float(i / 25) * 1.2f}));
  CharacterManager& kid = room.character("kid", nullptr, {0.3f, -2.5f});
  for (auto it = seats.rbegin(); it != seats.rend(); ++it)
    kid.arrayOfAreasToCollideWith.push_back((*it)->object().getComponent<Collider>());
  for (int f = 0; f < 3; ++f) e.frame(kDt);
  const glm::vec3 at = ontoSeat ? seats[0]->arrayOfPoints[0]->position() : glm::vec3(1.0f, -2.05f, 0.0f);

  for (auto _ : state) {
    kid.transform().setParent(nullptr, true);
    kid.transform().setPosition(at);
    kid.ChildOfPAO = false;
    kid.InteractedWith();
    state.PauseTiming();
    e.frame(0.6f);  // the placement or fall ends
    state.ResumeTiming();
  }
  if (ontoSeat != (kid.transform().parent() == seats[0]->arrayOfPoints[0].get()))
    state.SkipWithError("the character did not land where expected");
}
BENCHMARK(BM_CharacterDropAmong100Areas)->ArgName("onto_seat")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
