// Drawing only what changed: the boxes a change of the frame dirties, and a picture drawn box by
// box that stays the same as one drawn whole.
#include "platform/render/render_fixture.h"
#include "platform/render/render_internal.h"

namespace ph::test {
namespace {

using render_detail::changedBoxes;
using render_detail::FrameEntry;
using render_detail::mergeBoxes;
using render_detail::PixelBox;

// ---- which boxes a change dirties ----

bool covers(const std::vector<PixelBox>& boxes, const PixelBox& b) {
  for (const PixelBox& c : boxes)
    if (c.x0 <= b.x0 && c.y0 <= b.y0 && c.x1 >= b.x1 && c.y1 >= b.y1) return true;
  return false;
}

const PixelBox kA{0, 0, 10, 10}, kB{5, 5, 15, 15}, kC{40, 40, 50, 50}, kD{60, 0, 70, 10};

struct Change {
  const char* what;
  std::vector<FrameEntry> before, now;
  std::vector<PixelBox> dirtied;  // each must be covered
  std::vector<PixelBox> clean;    // none of these may be touched
};

void PrintTo(const Change& c, std::ostream* os) { *os << c.what; }

class ChangedBoxes : public ::testing::TestWithParam<Change> {};

TEST_P(ChangedBoxes, DirtyWhatChangedAndNothingElse) {
  const Change& c = GetParam();
  const std::vector<PixelBox> boxes = changedBoxes(c.before, c.now);
  for (const PixelBox& b : c.dirtied) EXPECT_TRUE(covers(boxes, b)) << c.what << ": " << b.x0 << "," << b.y0;
  for (const PixelBox& b : c.clean)
    for (const PixelBox& d : boxes)
      EXPECT_FALSE(render_detail::overlaps(b, d)) << c.what << ": " << b.x0 << "," << b.y0;
  if (c.dirtied.empty()) {
    EXPECT_TRUE(boxes.empty()) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangedBoxes,
    ::testing::Values(
        Change{"nothing changed", {{1, kA, 7}, {2, kC, 8}}, {{1, kA, 7}, {2, kC, 8}}, {}, {kA, kC}},
        Change{"moved: old and new box", {{1, kA, 7}, {2, kD, 8}}, {{1, kC, 7}, {2, kD, 8}}, {kA, kC}, {kD}},
        Change{"new look in place", {{1, kA, 7}, {2, kC, 8}}, {{1, kA, 9}, {2, kC, 8}}, {kA}, {kC}},
        Change{"appeared", {{1, kA, 7}}, {{1, kA, 7}, {2, kC, 8}}, {kC}, {kA}},
        Change{"gone", {{1, kA, 7}, {2, kC, 8}}, {{2, kC, 8}}, {kA}, {kC}},
        Change{"off screen both times", {{1, {}, 7}, {2, kC, 8}}, {{1, {}, 9}, {2, kC, 8}}, {}, {kC}},
        // Two overlapping entries swap places in the order: where they overlap changes.
        Change{"two swapped",
               {{1, kA, 7}, {2, kB, 8}, {3, kD, 9}},
               {{2, kB, 8}, {1, kA, 7}, {3, kD, 9}},
               {{5, 5, 10, 10}},
               {kD}},
        // Two runs that trade places: no entry's neighbour in the order tells, yet X (in the first
        // run) is now drawn above Y (in the second), and they overlap.
        Change{
            "runs traded",
            {{10, kC, 1}, {11, kD, 1}, {12, kA, 1}, {20, {80, 80, 90, 90}, 1}, {21, {100, 0, 110, 9}, 1}, {22, kB, 1}},
            {{20, {80, 80, 90, 90}, 1}, {21, {100, 0, 110, 9}, 1}, {22, kB, 1}, {10, kC, 1}, {11, kD, 1}, {12, kA, 1}},
            {{5, 5, 10, 10}},
            {}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(MergeBoxes, CutToTheScreenJoinedAndFew) {
  const PixelBox screen{0, 0, 100, 50};
  // Off the screen and empty boxes go; what reaches over the edge is cut.
  EXPECT_TRUE(mergeBoxes({{200, 0, 210, 10}, {}}, screen, 8).empty());
  EXPECT_EQ(mergeBoxes({{-5, -5, 10, 10}}, screen, 8), (std::vector<PixelBox>{{0, 0, 10, 10}}));
  // Overlapping boxes become one; two far corners stay two.
  EXPECT_EQ(mergeBoxes({{0, 0, 10, 10}, {5, 5, 12, 12}}, screen, 8).size(), 1u);
  std::vector<PixelBox> corners = mergeBoxes({{0, 0, 2, 2}, {98, 48, 100, 50}}, {0, 0, 1000, 1000}, 8);
  EXPECT_EQ(corners.size(), 2u);
  // Many small boxes: no more than asked for, and every one still covered.
  std::vector<PixelBox> many;
  for (int i = 0; i < 30; ++i) many.push_back({i * 90, (i % 3) * 90, i * 90 + 4, (i % 3) * 90 + 4});
  const std::vector<PixelBox> few = mergeBoxes(many, {0, 0, 3000, 300}, 8);
  EXPECT_LE(few.size(), 8u);
  for (const PixelBox& b : many) EXPECT_TRUE(covers(few, b));
}

// ---- the renderer's frames ----

class RedrawTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    target = Renderer::offscreen(200, 100);
    ASSERT_TRUE(target);
  }
  void TearDown() override {
    setOverlayPass(nullptr);
    RenderTest::TearDown();
  }
  // The screen rectangle (pixels from the bottom-left) of a world box.
  ScreenRect onScreen(const Bounds& b) {
    glm::vec3 lo = camera->worldToScreen(b.min()), hi = camera->worldToScreen(b.max());
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  }
  static bool inside(const ScreenRect& inner, const std::vector<ScreenRect>& outer) {
    for (const ScreenRect& o : outer)
      if (o.x <= inner.x && o.y <= inner.y && o.x + o.w >= inner.x + inner.w && o.y + o.h >= inner.y + inner.h)
        return true;
    return false;
  }
  static float area(const std::vector<ScreenRect>& rs) {
    float a = 0;
    for (const ScreenRect& r : rs) a += r.w * r.h;
    return a;
  }
  std::unique_ptr<Renderer> target;
};

TEST_F(RedrawTest, AMovedSpriteDirtiesItsOldAndNewBoundsOnly) {
  Sprite& still = square("still", {-6, 0}, {0, 0, 1, 1}, 0, "Default", 2);
  Sprite& mover = square("mover", {0, 2}, {1, 0, 0, 1}, 0, "Default", 1);
  target->drawFrame(engine);
  EXPECT_EQ(target->redrawnRects().size(), 1u);  // the first frame is drawn whole
  EXPECT_EQ(area(target->redrawnRects()), 200.0f * 100.0f);

  const ScreenRect from = onScreen(mover.bounds());
  mover.transform().setPosition({5, -2, 0});
  ASSERT_TRUE(target->drawFrameIfChanged(engine));
  const std::vector<ScreenRect> drawn = target->redrawnRects();
  EXPECT_TRUE(inside(from, drawn));
  EXPECT_TRUE(inside(onScreen(mover.bounds()), drawn));
  EXPECT_LT(area(drawn), 200.0f * 100.0f / 4);  // two 10-pixel squares, perhaps joined
  for (const ScreenRect& r : drawn) {
    const ScreenRect s = onScreen(still.bounds());
    EXPECT_FALSE(r.x < s.x + s.w && s.x < r.x + r.w && r.y < s.y + s.h && s.y < r.y + r.h);
  }
  // The same frame again: nothing is drawn.
  EXPECT_FALSE(target->drawFrameIfChanged(engine));
  EXPECT_TRUE(target->redrawnRects().empty());
  EXPECT_EQ(target->scenesReused(), 1);
}

TEST_F(RedrawTest, ACameraMoveOrANewSizeDirtiesTheWholeScreen) {
  square("thing", {0, 0}, {1, 0, 0, 1});
  target->drawFrame(engine);
  cameraObject->transform().setPosition({0.5f, 0, -10});
  target->drawFrame(engine);
  EXPECT_EQ(area(target->redrawnRects()), 200.0f * 100.0f);
  camera->orthographicSize = 4;
  target->drawFrame(engine);
  EXPECT_EQ(area(target->redrawnRects()), 200.0f * 100.0f);
  target->drawFrame(engine);
  EXPECT_TRUE(target->redrawnRects().empty());
  target->invalidate();  // the window's pixels were lost
  target->drawFrame(engine);
  EXPECT_EQ(area(target->redrawnRects()), 200.0f * 100.0f);
}

TEST_F(RedrawTest, WhatChangesOutOfSightDrawsNothing) {
  // A figure whose idle clip moves its arms every frame, standing beyond the camera's view.
  Sprite& arm = square("arm", {30, 0}, {1, 0, 0, 1}, 0, "Default", 1);
  target->drawFrame(engine);
  for (int i = 0; i < 5; ++i) {
    arm.transform().setEulerAngles({0, 0, float(i * 10)});
    EXPECT_FALSE(target->drawFrameIfChanged(engine));
  }
  // A change in the overlay draws only its own rectangle.
  float x = 10;
  setOverlayPass([&](Renderer& r) { r.fillScreenRect({x, 10, 20, 20}, {0, 1, 0, 1}); });
  target->drawFrame(engine);
  x = 150;
  target->drawFrame(engine);
  const std::vector<ScreenRect> drawn = target->redrawnRects();
  EXPECT_TRUE(inside({10, 10, 20, 20}, drawn));
  EXPECT_TRUE(inside({150, 10, 20, 20}, drawn));
  EXPECT_LT(area(drawn), 200.0f * 100.0f / 4);
}

// ---- a picture drawn box by box is the picture drawn whole ----

class SameAsWhole : public RedrawTest {
 protected:
  // Every pixel of the kept picture against a fresh renderer drawing the same frame whole.
  void expectSameAsWhole(const std::string& step) {
    target->drawFrame(engine);
    auto whole = Renderer::offscreen(200, 100);
    whole->drawFrame(engine);
    int differ = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 200; ++x)
        if (target->pixel(x, y) != whole->pixel(x, y) && differ++ == 0) firstX = x, firstY = y;
    EXPECT_EQ(differ, 0) << "after " << step << ", first at " << firstX << "," << firstY;
  }
};

TEST_F(SameAsWhole, AfterASequenceOfChanges) {
  camera->background = {0.2f, 0.3f, 0.25f, 1};
  // A floor many screens wide (made only where it shows) under a wall (opaque, copied).
  Sprite& floor = square("floor", {0, -3}, {0.6f, 0.4f, 0.3f, 1}, -20, "Default", 1);
  floor.picture = Picture::ofShape(ShapeKind::Rounded, {400, 4}, {0.6f, 0.4f, 0.3f, 1}, {0.3f, 0.2f, 0.1f, 1}, 0.2f);
  Sprite& wall = square("wall", {0, 0}, {0.9f, 0.85f, 0.7f, 1}, -10, "Default", 8);
  Sprite& cup = square("cup", {-3, 1}, {1, 0, 0, 1}, 2, "Default", 2);
  Sprite& plate = square("plate", {-2, 1.5f}, {0, 0, 1, 1}, 1, "Default", 2);
  plate.picture = Picture::ofShape(ShapeKind::Circle, {2, 2}, {0.2f, 0.4f, 1, 0.8f});  // blended edges
  Sprite& apple = square("apple", {4, -2}, {1, 1, 1, 1}, 3, "Default", 1);
  apple.picture = Picture::ofEmoji("🍎", 1.5f);
  SceneObject& threadObject = engine.createObject("thread");
  LineDrawer& thread = threadObject.addComponent<LineDrawer>();
  thread.points = {{-8, -4, 0}, {-5, -1, 0}, {-2, -4, 0}};
  thread.setWidths(0.3f, 0.1f);
  SceneObject& labelObject = engine.createObject("label");
  labelObject.transform().setPosition({6, 3, 0});
  WorldText& label = labelObject.addComponent<WorldText>();
  label.text = "Hi";
  label.size = 1.2f;
  ScreenRect button{150, 70, 30, 20};
  Color buttonColour{1, 1, 0, 1};
  setOverlayPass([&](Renderer& r) {
    r.drawScreenPicture(Picture::ofShape(ShapeKind::Rounded, {3, 2}, {1, 1, 1, 1}), button, buttonColour);
    r.drawScreenText("Play", button, 10, {0, 0, 0, 1});
  });
  expectSameAsWhole("the first frame");

  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"a move",
       [&] {
         cup.transform().setPosition({-1, 0.5f, 0});
       }},
      {"a colour",
       [&] {
         plate.color = {1, 1, 1, 0.5f};
       }},
      {"a turn",
       [&] {
         apple.transform().setEulerAngles({0, 0, 30});
       }},
      {"a mirrored scale",
       [&] {
         apple.transform().setLocalScale({-1.3f, 1.3f, 1});
       }},
      {"cup behind the plate", [&] { cup.sortingOrder = 0; }},
      {"cup onto the drag layer", [&] { cup.sortingLayer = "Drag_Layer"; }},
      {"a new picture",
       [&] {
         wall.picture = Picture::ofShape(ShapeKind::Rounded, {8, 6}, {0.6f, 0.8f, 0.9f, 1});
       }},
      {"the thread bent",
       [&] {
         thread.setPosition(1, {-4, 2, 0});
       }},
      {"a new label", [&] { label.text = "Hello"; }},
      {"the button moved and tinted",
       [&] {
         button.x = 20;
         buttonColour = {0.5f, 1, 0.5f, 1};
       }},
      {"the cup hidden", [&] { cup.object().setActive(false); }},
      {"a new sprite",
       [&] {
         square("new", {2, 3}, {0, 1, 0, 1}, 5);
       }},
      {"the plate gone",
       [&] {
         engine.destroy(plate.object());
         engine.frame(1.0f / 60);
       }},
      {"the cup back", [&] { cup.object().setActive(true); }},
      {"half off the screen",
       [&] {
         apple.transform().setPosition({9.8f, -4.8f, 0});
       }},
      {"the camera panned",
       [&] {
         cameraObject->transform().setPosition({37, 0, -10});
       }},
      {"the apple over the floor",
       [&] {
         apple.transform().setPosition({36, -3.5f, 0});
       }},
      {"the floor tinted",
       [&] {
         floor.color = {1, 0.8f, 0.8f, 0.9f};
       }},
  };
  for (const Step& s : steps) {
    s.change();
    expectSameAsWhole(s.what);
  }
}

TEST_F(SameAsWhole, WithParticlesAndLightningOverTime) {
  Sprite& charger = square("charger", {-4, 0}, {0.3f, 0.3f, 0.3f, 1}, 1, "Default", 3);
  LightningEffect& bolt = charger.object().addComponent<LightningEffect>();
  bolt.flicker = 30;
  SceneObject& sparkObject = engine.createObject("sparks");
  sparkObject.transform().setPosition({4, -3, 0});
  ParticleEffect& sparks = sparkObject.addComponent<ParticleEffect>();
  sparks.rate = 30;
  sparks.speed = 3;
  sparks.loop = true;
  sparks.startSize = 0.5f;
  sparks.play();
  expectSameAsWhole("the first frame");
  for (int i = 0; i < 12; ++i) {
    engine.frame(1.0f / 30);
    expectSameAsWhole("frame " + std::to_string(i));
  }
}

}  // namespace
}  // namespace ph::test
