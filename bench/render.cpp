// A headless frame of 2,000 sprites (emoji and flat shapes, rotated) at 1280 x 720 with the
// software renderer: every sprite moved each frame, one sprite moved, and nothing changed.
#include <benchmark/benchmark.h>

#include "platform/core/core.h"
#include "platform/render/render.h"

namespace {

constexpr int kSprites = 2000;

struct Scene {
  ph::Engine engine;
  std::vector<ph::Sprite*> sprites;
  std::unique_ptr<ph::Renderer> target;

  Scene() {
    ph::registerRenderClasses();
    ph::log::setEcho(false);
    ph::screen::setSize(1280, 720);
    ph::random::seed(3);
    ph::RenderSystem::install(engine);
    ph::SceneObject& cam = engine.createObject("camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 0, -10});
    cam.addComponent<ph::Camera>().orthographicSize = 5;
    const char* emoji[] = {"🍎", "🧸", "🎈", "🍌", "🚗", "🌼", "🐱", "🍪"};
    for (int i = 0; i < kSprites; ++i) {
      ph::SceneObject& o = engine.createObject("s" + std::to_string(i));
      o.transform().setPosition({ph::random::range(-8.5f, 8.5f), ph::random::range(-4.5f, 4.5f), 0});
      o.transform().setEulerAngles({0, 0, ph::random::range(0.0f, 360.0f)});
      ph::Sprite& s = o.addComponent<ph::Sprite>();
      const float size = ph::random::range(0.3f, 0.9f);
      switch (i % 4) {
        case 0: s.picture = ph::Picture::ofEmoji(emoji[i % 8], size); break;
        case 1: s.picture = ph::Picture::ofShape(ph::ShapeKind::Rounded, {size, size * 0.6f}, {0.9f, 0.5f, 0.2f, 1}); break;
        case 2: s.picture = ph::Picture::ofShape(ph::ShapeKind::Circle, {size, size}, {0.2f, 0.6f, 0.9f, 0.8f}); break;
        default: s.picture = ph::Picture::ofShape(ph::ShapeKind::Rect, {size, size}, {0.4f, 0.8f, 0.3f, 1}, {0, 0, 0, 1}, 0.03f); break;
      }
      s.sortingOrder = ph::random::range(0, 20);
      sprites.push_back(&s);
    }
    target = ph::Renderer::offscreen(1280, 720);
    target->drawFrame(engine);  // pictures rasterised once, as after a scene's first frame
  }
};

Scene& scene() {
  static Scene s;
  return s;
}

// Every sprite turns a little each frame, so the whole scene is drawn anew.
void BM_FrameAllMoving(benchmark::State& state) {
  Scene& s = scene();
  float angle = 0;
  for (auto _ : state) {
    angle += 0.5f;
    for (ph::Sprite* sp : s.sprites) sp->transform().setEulerAngles({0, 0, angle});
    s.target->drawFrame(s.engine);
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameAllMoving)->Unit(benchmark::kMillisecond);

// For comparison: the same sprites upright, each moved a little each frame. SDL draws an upright
// quad as a plain copy, which is much cheaper than a turned one.
void BM_FrameAllMovingUpright(benchmark::State& state) {
  Scene& s = scene();
  for (ph::Sprite* sp : s.sprites) sp->transform().setEulerAngles({0, 0, 0});
  float dx = 0.01f;
  for (auto _ : state) {
    dx = -dx;
    for (ph::Sprite* sp : s.sprites) sp->transform().setPosition(sp->transform().position() + glm::vec3(dx, 0, 0));
    s.target->drawFrame(s.engine);
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameAllMovingUpright)->Unit(benchmark::kMillisecond);

// One sprite moves back and forth among the 2,000: only its old and new boxes are drawn again.
void BM_FrameOneMoving(benchmark::State& state) {
  Scene& s = scene();
  s.target->drawFrame(s.engine);
  ph::Transform& one = s.sprites[kSprites / 2]->transform();
  const glm::vec3 home = one.position();
  float dx = 0.05f;
  for (auto _ : state) {
    dx = -dx;
    one.setPosition(home + glm::vec3(dx, 0, 0));
    s.target->drawFrame(s.engine);
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameOneMoving)->Unit(benchmark::kMillisecond);

// Nothing changed since the last frame: the frame is compared with the last one and nothing is drawn.
void BM_FrameUnchanged(benchmark::State& state) {
  Scene& s = scene();
  s.target->drawFrame(s.engine);
  for (auto _ : state) s.target->drawFrame(s.engine);
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameUnchanged)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
