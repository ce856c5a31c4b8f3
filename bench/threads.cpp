// Threads and the inverse-kinematics chain: a frame in which fifty balloons on strings all move
// (each string's end follows its balloon and its line is drawn anew), against the same fifty
// balloons without strings; and one solve of a five-joint chain, as plain data and on transforms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "bench_room.h"
#include "platform/anim/ik.h"
#include "props/props.h"

namespace {

using namespace ph;
using namespace playhouse;

constexpr float kDt = 1.0f / 60.0f;
constexpr int kBalloons = 50;

// With strings set, all fifty strings run from one shared peg to a knot on their own balloon;
// without it, the balloons, knots and colliders stay the same, so the two rooms differ only in the
// components added in the branch below.
struct StringRoom : bench::BenchRoom {
  std::vector<Ref<SceneObject>> balloons;

  explicit StringRoom(bool strings) {
    Engine& e = engine();
    Engine::LoadScope scope;
    SceneObject& peg = e.createObject("peg", &root->transform());
    peg.transform().setPosition({0, -2, 0});
    for (int i = 0; i < kBalloons; ++i) {
      SceneObject& b = e.createObject("balloon" + std::to_string(i), &root->transform());
      // Ten to a row, with integer division picking the row: balloon 37 stands at x = 7 - 5 = 2, y
      // = 3.
      b.transform().setPosition({float(i % 10) - 5.0f, float(i / 10), 0});
      Sprite& s = b.addComponent<Sprite>();
      s.picture = Picture::ofShape(ShapeKind::Circle, {0.8f, 1.0f}, {0.9f, 0.2f, 0.3f, 1});
      s.sortingOrder = 10 + i;
      b.addComponent<BoxCollider>().size = {0.8f, 1.0f};
      SceneObject& knot = e.createObject("knot", &b.transform());
      // Half the balloon's height of 1.0 below its centre, and a child of it, so moving the
      // balloon carries the string's end along.
      knot.transform().setLocalPosition({0, -0.5f, 0});
      if (strings) {
        AttacherObjects& a = b.addComponent<AttacherObjects>();
        a.startingStaticPoint = &peg.transform();
        a.endingMovingPoint = &knot.transform();
        a.ThreadPrefab = TemplateRef{"string_thread", {}};
        a.threadColor = {0.3f, 0.3f, 0.35f, 1};
        a.threadWidth = 0.04f;
        b.addComponent<ThreadHandler>();
      } else {
        b.addComponent<Interactable>();
      }
      // Kept in creation order, because frameWithBalloons works out each balloon's grid place from
      // its index.
      balloons.emplace_back(&b);
    }
  }
};

// Every balloon sways a little each frame, so every string follows and is drawn anew.
void frameWithBalloons(benchmark::State& state, bool strings) {
  StringRoom room(strings);
  // One frame runs before timing starts, so first-frame work stays out of the figures.
  room.engine().frame(kDt);
  long frame = 0;
  for (auto _ : state) {
    // Swings between -0.1 and 0.1, one full sway in about 63 frames.
    const float sway = 0.1f * std::sin(float(++frame) * 0.1f);
    for (std::size_t i = 0; i < room.balloons.size(); ++i) {
      Transform& t = room.balloons[i]->transform();
      // Set from the grid place, not added to the last position, so no drift builds up; the
      // formula must match the constructor's.
      t.setPosition({float(i % 10) - 5.0f + sway, float(i / 10), 0});
    }
    room.engine().frame(kDt);
  }
}

void BM_FiftyStringsFollowedAndDrawn(benchmark::State& state) { frameWithBalloons(state, true); }
void BM_FiftyBalloonsWithoutStrings(benchmark::State& state) { frameWithBalloons(state, false); }

// Five unit bones, straight along x; targets all round the reachable disc.
IkChain2D fiveJoints() {
  IkChain2D c;
  c.bones.assign(5, glm::vec2(1, 0));
  c.angles.assign(5, 0.0f);
  c.limits.assign(5, glm::vec2(-150, 150));
  return c;
}

void BM_SolveFiveJointChain(benchmark::State& state) {
  // The farthest target, {4.6, 0.2}, is about 4.6 from the origin, within the five bones' full
  // length of 5.
  const glm::vec2 targets[] = {{2.5f, 2.5f}, {-3, 1}, {0.5f, -4}, {4.6f, 0.2f}, {-1, -2}};
  std::size_t k = 0;
  IkChain2D c = fiveJoints();
  for (auto _ : state) {
    const IkSolveResult r = ikSolveCcd(c, targets[k++ % 5], 10, 0.01f);
    benchmark::DoNotOptimize(r);
  }
}

void BM_SolveFiveJointChainOnTransforms(benchmark::State& state) {
  Engine engine;
  SceneObject* joint = &engine.createObject("joint0");
  for (int i = 1; i <= 5; ++i) {
    // Each joint hangs one unit along x from the one before: joint0 to joint4, then the tip as the
    // fifth child.
    SceneObject& next = engine.createObject(i < 5 ? "joint" + std::to_string(i) : "tip", &joint->transform());
    next.transform().setLocalPosition({1, 0, 0});
    joint = &next;
  }
  SceneObject& goal = engine.createObject("goal");
  // After the loop, joint points at the tip, so the chain component sits there, with five bones
  // between it and joint0.
  IkChain& chain = joint->addComponent<IkChain>();
  chain.target = &goal.transform();
  chain.chainLength = 5;
  // The same points in the same order as in BM_SolveFiveJointChain, so the two times can be
  // compared.
  const glm::vec3 targets[] = {{2.5f, 2.5f, 0}, {-3, 1, 0}, {0.5f, -4, 0}, {4.6f, 0.2f, 0}, {-1, -2, 0}};
  std::size_t k = 0;
  for (auto _ : state) {
    // Moving the goal is inside the timed loop, so its cost counts along with the solve.
    goal.transform().setPosition(targets[k++ % 5]);
    benchmark::DoNotOptimize(chain.solve());
  }
}

}  // namespace

BENCHMARK(BM_FiftyStringsFollowedAndDrawn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FiftyBalloonsWithoutStrings)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SolveFiveJointChain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SolveFiveJointChainOnTransforms)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
