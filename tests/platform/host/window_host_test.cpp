// The window host on SDL's dummy video driver: events become the input model (the mouse is the
// first touch, y from the bottom), keys map to the game's keys, closing ends the loop cleanly, and
// the call between frames (what `play --watch` looks at the files with) runs outside any frame.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/core.h"
#include "platform/host/window_host.h"
#include "platform/input/input.h"
#include "platform/render/render.h"

namespace ph::test {
namespace {

// Feeds SDL events frame by frame and records what the input model shows in the next frame.
class Driver : public Behaviour {
 public:
  struct Seen {
    bool down = false, held = false, up = false;
    glm::vec2 pointer{0};
    int touches = 0;
    bool back = false, r = false, space = false;
  };
  std::vector<Seen> seen;
  void update() override {
    Seen s;
    s.down = input::pointerDown();
    s.held = input::pointerHeld();
    s.up = input::pointerUp();
    s.pointer = input::pointerPosition();
    s.touches = input::touchCount();
    s.back = input::getKeyDown(Key::Back);
    s.r = input::getKeyDown(Key::R);
    s.space = input::getKeyDown(Key::Space);
    seen.push_back(s);
    SDL_Event e{};
    switch (seen.size()) {
      case 1:
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 30;
        e.button.y = 10;  // from the top of a 200 x 100 window
        break;
      case 2:
        e.type = SDL_MOUSEMOTION;
        e.motion.x = 50;
        e.motion.y = 40;
        break;
      case 3:
        e.type = SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 50;
        e.button.y = 40;
        break;
      case 4:
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_ESCAPE;
        break;
      case 5:
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_r;
        break;
      case 6:
        e.type = SDL_QUIT;
        break;
      default: return;
    }
    SDL_PushEvent(&e);
  }
};

// An engine with what the window host drives: input, drawing and a main camera.
void windowReady(Engine& engine) {
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
  registerRenderClasses();
  Input::install(engine);
  RenderSystem::install(engine);
  SceneObject& cam = engine.createObject("camera");
  cam.setTag("MainCamera");
  cam.addComponent<Camera>();
}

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

TEST(WindowHost, EventsBecomeTheInputModelAndQuitEndsTheLoop) {
  Engine engine;
  windowReady(engine);
  Driver& d = engine.createObject("driver").addComponent<Driver>();

  ASSERT_EQ(runWindow(engine, 200, 100, "test"), 0);
  EXPECT_EQ(screen::width(), 200);
  EXPECT_EQ(screen::height(), 100);
  ASSERT_EQ(d.seen.size(), 6u);  // the quit is read before the seventh frame
  EXPECT_TRUE(d.seen[1].down);
  EXPECT_EQ(d.seen[1].pointer, glm::vec2(30, 90));  // pixels from the bottom-left
  EXPECT_EQ(d.seen[1].touches, 1);
  EXPECT_TRUE(d.seen[2].held);
  EXPECT_EQ(d.seen[2].pointer, glm::vec2(50, 60));
  EXPECT_TRUE(d.seen[3].up);
  EXPECT_TRUE(d.seen[4].back);
  EXPECT_TRUE(d.seen[5].r);
  EXPECT_FALSE(d.seen[5].back);
  screen::reset();
}

// Closes the window in its first frame, having seen the size it was given.
class Closer : public Behaviour {
 public:
  void update() override {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
  }
};

TEST(WindowHost, TheCallBeforeEveryFrameRunsBetweenTheFrames) {
  Engine engine;
  windowReady(engine);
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

TEST(WindowHost, WithoutASizeTheWindowFitsTheDisplay) {
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);  // a 1024x768 display
  registerRenderClasses();
  Engine engine;
  Input::install(engine);
  RenderSystem::install(engine);
  engine.createObject("closer").addComponent<Closer>();
  ASSERT_EQ(runWindow(engine, 0, 0, "test"), 0);
  EXPECT_EQ(screen::width(), 921);  // 1920x1080 at 0.48: nine tenths of the width
  EXPECT_EQ(screen::height(), 518);
  screen::reset();
}

struct Fit {
  WindowRect usable;
  int width, height;
  WindowRect expected;
};

void PrintTo(const Fit& f, std::ostream* os) {
  *os << f.usable.width << "x" << f.usable.height << " asked " << f.width << "x" << f.height;
}

class WindowFit : public ::testing::TestWithParam<Fit> {};

TEST_P(WindowFit, KeepsTheShapeAndCentresInTheUsableArea) {
  const WindowRect got = fitWindow(GetParam().usable, GetParam().width, GetParam().height);
  const WindowRect& e = GetParam().expected;
  EXPECT_EQ(got, e) << got.x << "," << got.y << " " << got.width << "x" << got.height;
}

INSTANTIATE_TEST_SUITE_P(
    Table, WindowFit,
    ::testing::Values(
        // A small laptop screen: shrunk to nine tenths, inside the screen.
        Fit{{0, 0, 1280, 720}, 0, 0, {64, 36, 1152, 648}},
        // A panel at the top takes part of the height: the height decides, below the panel.
        Fit{{0, 27, 1920, 1053}, 0, 0, {118, 80, 1684, 947}},
        // A large screen: the game's own size, not larger.
        Fit{{0, 0, 3840, 2160}, 0, 0, {960, 540, 1920, 1080}},
        // A second display to the right and a portrait screen.
        Fit{{1920, 0, 1080, 1920}, 0, 0, {1920 + 54, 687, 972, 546}},
        // --screen sets the size, also beyond the screen, but never starts above or left of it.
        Fit{{0, 0, 1280, 720}, 800, 600, {240, 60, 800, 600}},
        Fit{{0, 0, 1280, 720}, 1920, 1080, {0, 0, 1920, 1080}}));

}  // namespace
}  // namespace ph::test
