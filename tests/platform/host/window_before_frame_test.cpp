// The window host's call between frames (what `play --watch` looks at the files with), on SDL's
// dummy video driver.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/core.h"
#include "platform/host/window_host.h"
#include "platform/input/input.h"
#include "platform/render/render.h"

namespace ph::test {
namespace {

// Closes the window in its third frame.
class CloseOnThird : public Behaviour {
 public:
  void update() override {
    if (Engine::get().time().frameCount < 3) return;
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
  }
};

TEST(WindowBeforeFrame, RunsBeforeEveryFrameBetweenTheFrames) {
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
  registerRenderClasses();
  Engine engine;
  Input::install(engine);
  RenderSystem::install(engine);
  SceneObject& cam = engine.createObject("camera");
  cam.setTag("MainCamera");
  cam.addComponent<Camera>();
  engine.createObject("closer").addComponent<CloseOnThird>();
  std::vector<long> seen;
  bool inside = false;
  ASSERT_EQ(runWindow(engine, 200, 100, "test", [&] {
              seen.push_back(engine.time().frameCount);
              inside = inside || engine.inFrame();
            }),
            0);
  EXPECT_EQ(seen, (std::vector<long>{0, 1, 2}));  // the quit is read before the fourth frame
  EXPECT_FALSE(inside);  // a scene may be replaced there
  screen::reset();
}

}  // namespace
}  // namespace ph::test
