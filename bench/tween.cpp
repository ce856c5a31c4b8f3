// One frame advancing many active tweens: moves, one-axis moves, scales, rotations and fades,
// each on its own object and looping for ever, so every frame does the full work.
#include "platform/tween/tween.h"

#include <benchmark/benchmark.h>

#include <memory>

#include "platform/core/core.h"
#include "platform/render/render.h"

namespace {

void BM_TweenFrame(benchmark::State& state) {
  ph::log::setEcho(false);
  auto engine = std::make_unique<ph::Engine>();
  ph::Tweens& tweens = ph::Tweens::install(*engine);
  const int n = int(state.range(0));
  for (int i = 0; i < n; ++i) {
    ph::SceneObject& o = engine->createObject("item");
    ph::Transform& t = o.transform();
    const float f = float(i % 97) * 0.01f;
    switch (i % 5) {
      case 0:
        ph::tween::move(t, {1 + f, 2, 0}, 0.5f + f).setLoops(-1, ph::LoopType::Yoyo);
        break;
      case 1:
        ph::tween::localMoveY(t, 3 + f, 0.4f).setLoops(-1, ph::LoopType::Restart);
        break;
      case 2:
        ph::tween::scale(t, 1.1f, 0.5f).setEase(ph::Ease::Linear).setLoops(-1, ph::LoopType::Yoyo);
        break;
      case 3:
        ph::tween::rotate(t, {0, 0, 345}, 0.15f).setLoops(-1, ph::LoopType::Incremental);
        break;
      case 4:
        ph::tween::fade(o.addComponent<ph::Sprite>(), 0.2f, 1.0f).setLoops(-1, ph::LoopType::Yoyo);
        break;
    }
  }
  engine->frame(1.0f / 60.0f);  // every tween reads its start values
  for (auto _ : state) engine->frame(1.0f / 60.0f);
  if (tweens.count() != std::size_t(n)) state.SkipWithError("tweens ended early");
  state.SetItemsProcessed(state.iterations() * n);
  state.SetComplexityN(n);
}
BENCHMARK(BM_TweenFrame)->Arg(10000)->Arg(20000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
