// A circle query among 1,000 and among 10,000 colliders spread evenly over a scene, about five
// hits each. The scene grows with the count, so the hits stay the same and only the search grows.
#include "platform/physics/physics.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/core.h"

namespace {

constexpr float kColliderRadius = 0.5f;
constexpr float kQueryRadius = 0.5f;
// Colliders a square unit: pi * (0.5 + 0.5)^2 * density = 5 hits for a query.
constexpr float kDensity = 5.0f / 3.14159265f;

void CircleQuery(benchmark::State& state) {
  ph::log::setEcho(false);
  ph::random::seed(7);
  const int count = int(state.range(0));
  ph::Engine engine;
  auto& world = ph::PhysicsWorld::install(engine);
  const float side = std::sqrt(float(count) / kDensity);
  for (int i = 0; i < count; ++i) {
    ph::SceneObject& o = engine.createObject("c");
    o.transform().setPosition({ph::random::range(0.0f, side), ph::random::range(0.0f, side), 0.0f});
    if (i % 2)
      o.addComponent<ph::CircleCollider>().radius = kColliderRadius;
    else
      o.addComponent<ph::BoxCollider>().size = {2 * kColliderRadius * 0.886f,
                                                2 * kColliderRadius * 0.886f};  // same area
  }
  std::vector<glm::vec2> points(1024);
  for (auto& p : points) p = {ph::random::range(1.0f, side - 1.0f), ph::random::range(1.0f, side - 1.0f)};
  const ph::LayerMask mask = engine.project().defaultMask();
  engine.frame(1.0f / 60);  // the scene is loaded and running, as in play

  std::size_t i = 0, hits = 0, queries = 0;
  for (auto _ : state) {
    auto found = world.overlapCircle(points[i++ & 1023], kQueryRadius, mask);
    hits += found.size();
    ++queries;
    benchmark::DoNotOptimize(found.data());
  }
  state.counters["hits"] = double(hits) / double(queries ? queries : 1);
}
BENCHMARK(CircleQuery)->Arg(1000)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
