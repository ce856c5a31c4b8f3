// Rendered frames read back pixel by pixel: what is in front, rotation, lines, text, the cache,
// the overlay pass and the placeholders for pictures that cannot be drawn.
#include <fstream>

#include "platform/core/loader.h"
#include "platform/render/render_internal.h"
#include "platform/render/render_fixture.h"
#include "support/scratch_dir.h"

namespace ph::test {
namespace {

const Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kGreen{0, 1, 0, 1};

class FrameTest : public RenderTest {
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
  // The pixel at a world point (200 x 100 pixels show 20 x 10 world units: 10 pixels a unit).
  glm::u8vec4 at(float x, float y) {
    glm::vec3 s = camera->worldToScreen({x, y, 0});
    return target->pixel(int(s.x), int(s.y));
  }
  static bool near(glm::u8vec4 p, Color c) {
    for (int i = 0; i < 3; ++i)
      if (std::abs(int(p[i]) - int(c[i] * 255)) > 8) return false;
    return true;
  }
  std::unique_ptr<Renderer> target;
};

TEST_F(FrameTest, TheRightObjectIsInFront) {
  // Blue has the higher order but red is on a later layer; green is below both.
  square("blue", {0, 0}, kBlue, 50);
  square("red", {1, 0}, kRed, -3, "Character_Layer");
  square("green", {-1, 0}, kGreen, 10);
  target->drawFrame(engine);
  EXPECT_TRUE(near(at(0.5f, 0), kRed));    // red over blue
  EXPECT_TRUE(near(at(-0.5f, 0), kBlue));  // blue over green
  EXPECT_TRUE(near(at(-1.8f, 0), kGreen));
  EXPECT_TRUE(near(at(5, 3), {0, 0, 0, 1}));  // the camera's background elsewhere
}

// A device that lost its textures: they are made again at the next frame, which looks the same.
TEST_F(FrameTest, DroppedTexturesAreMadeAgainAndTheFrameLooksTheSame) {
  square("blue", {0, 0}, kBlue, 50);
  square("red", {1, 0}, kRed, -3, "Character_Layer");
  target->drawFrame(engine);
  ASSERT_GT(target->texturesHeld(), 0u);
  target->dropTextures();
  EXPECT_EQ(target->texturesHeld(), 0u);
  ASSERT_TRUE(target->drawFrameIfChanged(engine));  // nothing changed in the scene, yet it is drawn
  EXPECT_GT(target->texturesHeld(), 0u);
  EXPECT_TRUE(near(at(0.5f, 0), kRed));
  EXPECT_TRUE(near(at(-0.5f, 0), kBlue));
}

TEST_F(FrameTest, FixtureSceneFromDataDrawsInOrder) {
  cameraObject->setActive(false);  // the scene brings its own camera
  ContentLoader loader(PH_TEST_DIR "/platform/render/fixtures");
  std::vector<std::string> problems;
  {
    Engine::LoadScope scope;  // as a scene load does: fields first, then the lifecycle
    problems = loader.buildScene(PH_TEST_DIR "/platform/render/fixtures/draw_order.json");
  }
  ASSERT_TRUE(problems.empty()) << problems.front();
  engine.frame(1.0f / 60);
  target->drawFrame(engine);
  // The scene's own camera shows the table from (0, 0) with size 5; the cup stands in front of it.
  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  EXPECT_NE(cam, camera);
  glm::vec3 cup = cam->worldToScreen({0, 0.5f, 0});
  glm::vec3 table = cam->worldToScreen({-2.5f, -0.5f, 0});
  EXPECT_TRUE(near(target->pixel(int(cup.x), int(cup.y)), {0.9f, 0.2f, 0.2f, 1}));
  EXPECT_TRUE(near(target->pixel(int(table.x), int(table.y)), {0.55f, 0.35f, 0.2f, 1}));
}

TEST_F(FrameTest, RotationAboutYDrawsNarrowerAndScaleIsExact) {
  Sprite& door = square("door", {0, 0}, kRed, 0, "Default", 4);
  door.transform().setEulerAngles({0, 60, 0});  // 4 wide becomes 2 wide
  Sprite& wide = square("wide", {0, 3.5f}, kBlue, 0, "Default", 1);
  wide.transform().setLocalScale({6, 0.5f, 1});
  target->drawFrame(engine);
  EXPECT_TRUE(near(at(0.9f, 0), kRed));
  EXPECT_FALSE(near(at(1.2f, 0), kRed));
  EXPECT_TRUE(near(at(2.8f, 3.5f), kBlue));
  EXPECT_FALSE(near(at(3.2f, 3.5f), kBlue));
  EXPECT_FALSE(near(at(0, 3.85f), kBlue));
}

TEST_F(FrameTest, MirroredAndTurnedPicturesFaceTheRightWay) {
  // A wedge, wide on its left and pointed on its right, drawn three ways.
  auto wedge = [&](const char* name, glm::vec2 at, glm::vec3 scale, float turn) {
    Sprite& s = square(name, at, kRed, 0);
    s.picture = Picture::ofPolygon({{-1, -1}, {1, 0}, {-1, 1}}, {1, 1, 1, 1});
    s.color = kRed;
    s.transform().setLocalScale(scale);
    s.transform().setEulerAngles({0, 0, turn});
    return &s;
  };
  wedge("plain", {-6, 0}, {1, 1, 1}, 0);
  wedge("mirrored", {0, 0}, {-1, 1, 1}, 0);
  wedge("mirroredTurned", {6, 0}, {-1, 1, 1}, 90);  // wide side on top
  target->drawFrame(engine);
  EXPECT_FALSE(near(at(-6 + 0.8f, 0.6f), kRed));
  EXPECT_TRUE(near(at(-6 - 0.8f, 0.6f), kRed));
  EXPECT_TRUE(near(at(0.8f, 0.6f), kRed));
  EXPECT_FALSE(near(at(-0.8f, 0.6f), kRed));
  EXPECT_TRUE(near(at(6 + 0.6f, 0.8f), kRed));
  EXPECT_FALSE(near(at(6 + 0.6f, -0.8f), kRed));
}

TEST_F(FrameTest, LineDrawerBlendsFromStartToEndColour) {
  SceneObject& o = engine.createObject("thread");
  LineDrawer& line = o.addComponent<LineDrawer>();
  line.points = {{-8, 0, 0}, {0, 0, 0}, {8, 0, 0}};
  line.setWidths(1, 1);
  line.setColors(kRed, kBlue);
  target->drawFrame(engine);
  glm::u8vec4 start = at(-7.5f, 0), middle = at(0, 0), end = at(7.5f, 0);
  EXPECT_GT(start.r, 220);
  EXPECT_LT(start.b, 35);
  EXPECT_GT(end.b, 220);
  EXPECT_LT(end.r, 35);
  EXPECT_NEAR(middle.r, 128, 20);
  EXPECT_TRUE(near(at(0, 1.0f), {0, 0, 0, 1}));  // half a unit each side only
}

TEST_F(FrameTest, TintAlphaAndTextAndEmojiShow) {
  Sprite& s = square("half", {-5, 0}, {1, 1, 1, 1}, 0);
  s.setColor({0, 1, 0, 0.5f});
  SceneObject& t = engine.createObject("label");
  t.transform().setPosition({4, 0, 0});
  WorldText& text = t.addComponent<WorldText>();
  text.text = "HI";
  text.size = 3;
  text.color = {1, 1, 1, 1};
  Sprite& apple = square("apple", {0, 0}, kRed, 0, "Default", 1);
  apple.picture = Picture::ofEmoji("🍎", 3);
  target->drawFrame(engine);
  glm::u8vec4 p = at(-5, 0);
  EXPECT_NEAR(p.g, 128, 12);  // half of green over black
  EXPECT_LT(p.r, 10);
  auto lit = [&](float x0, float x1) {
    int n = 0;
    for (float x = x0; x <= x1; x += 0.1f)
      for (float y = -1.4f; y <= 1.4f; y += 0.1f) n += at(x, y).r > 100 ? 1 : 0;
    return n;
  };
  EXPECT_GT(lit(2.5f, 5.5f), 20);    // the text's strokes
  EXPECT_GT(lit(-1.4f, 1.4f), 100);  // the apple is mostly red
  EXPECT_FALSE(log::contains("placeholder"));
}

TEST_F(FrameTest, UnchangedFrameReusesTheSceneAndAChangeRedraws) {
  Sprite& s = square("mover", {0, 0}, {1, 1, 1, 1}, 0);
  s.color = kRed;
  target->drawFrame(engine);
  target->drawFrame(engine);
  EXPECT_EQ(target->scenesDrawn(), 1);
  EXPECT_EQ(target->scenesReused(), 1);
  s.transform().setPosition({5, 0, 0});
  target->drawFrame(engine);
  EXPECT_EQ(target->scenesDrawn(), 2);
  EXPECT_TRUE(near(at(5, 0), kRed));
  EXPECT_FALSE(near(at(0, 0), kRed));
  s.color = kBlue;  // a field written directly, as game code does
  target->drawFrame(engine);
  EXPECT_TRUE(near(at(5, 0), kBlue));
  camera->orthographicSize = 2.5f;
  target->drawFrame(engine);
  EXPECT_EQ(target->scenesDrawn(), 4);
}

TEST_F(FrameTest, OverlayIsDrawnAboveTheScene) {
  square("under", {0, 0}, kRed, 100, "Drag_Layer", 20);
  int calls = 0;
  setOverlayPass([&](Renderer& r) {
    ++calls;
    r.drawScreenPicture(Picture::ofShape(ShapeKind::Rect, {1, 1}, kBlue), {10, 10, 40, 20}, {1, 1, 1, 1});
    r.fillScreenRect({150, 50, 20, 20}, kGreen);
  });
  // A later pass with a higher order covers the UI's.
  setOverlayPass("adverts", 10, [](Renderer& r) { r.fillScreenRect({0, 0, 20, 20}, kGreen); });
  target->drawFrame(engine);
  target->drawFrame(engine);  // the scene is reused, the overlay drawn again
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(near(target->pixel(15, 15), kGreen));
  setOverlayPass("adverts", 10, nullptr);
  EXPECT_TRUE(near(target->pixel(30, 20), kBlue));  // pixels from the bottom-left
  EXPECT_TRUE(near(target->pixel(160, 60), kGreen));
  EXPECT_TRUE(near(target->pixel(100, 80), kRed));
  // Text in a screen rectangle, centred; its measure grows with its size.
  glm::vec2 small = target->measureText("Play", 20), big = target->measureText("Play", 40);
  EXPECT_GT(small.x, 20);
  EXPECT_NEAR(big.x, small.x * 2, small.x * 0.15f);
  EXPECT_EQ(small.y, 20);
  setOverlayPass([&](Renderer& r) { r.drawScreenText("WWW", {0, 0, 200, 40}, 30, {1, 1, 1, 1}); });
  target->drawFrame(engine);
  int lit = 0, outside = 0;
  for (int x = 0; x < 200; ++x) {
    lit += target->pixel(x, 20).g > 200 ? 1 : 0;  // white over red: green shows the text
    outside += target->pixel(x, 60).g > 200 ? 1 : 0;
  }
  EXPECT_GT(lit, 10);
  EXPECT_EQ(outside, 0);
}

TEST_F(FrameTest, PngShotAtTheScreenSize) {
  ScratchDir dir;
  square("red", {0, 0}, kRed, 0);
  ASSERT_TRUE(renderToPng(engine, dir.file("shot.png")));
  std::ifstream f(dir.file("shot.png"), std::ios::binary);
  char sig[4] = {};
  f.read(sig, 4);
  EXPECT_EQ(std::string(sig + 1, 3), "PNG");
  EXPECT_FALSE(renderToPng(engine, dir.file("no/such/folder/shot.png")));
  EXPECT_TRUE(log::contains("the shot cannot be written"));
}

// ---- pictures that cannot be drawn ----

struct BadPicture {
  const char* what;
  std::function<Picture(const ScratchDir&)> make;
  const char* problem;  // what the checker says
};

class PlaceholderTest : public FrameTest, public ::testing::WithParamInterface<BadPicture> {};

TEST_P(PlaceholderTest, CheckerNamesItAndTheFrameShowsAPlaceholder) {
  ScratchDir dir;
  {
    std::ofstream(dir.file("notes.png")) << "this is text, not a picture";
  }
  const BadPicture c = GetParam();
  Sprite& s = square("bad", {0, 0}, kRed, 0, "Default", 4);
  s.picture = c.make(dir);
  std::vector<std::string> problems;
  s.classInfo().validateAll(s, problems);
  ASSERT_EQ(problems.size(), 1u) << c.what;
  EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
  target->drawFrame(engine);
  target->drawFrame(engine);
  s.transform().setPosition({0.01f, 0, 0});
  target->drawFrame(engine);
  // Magenta, whatever the sprite's tint, so a missing picture is seen at once.
  glm::vec2 half = s.picture.worldSize() * 0.5f;
  glm::u8vec4 edge = at(-half.x + 0.05f, 0);
  EXPECT_GT(edge.r, 200) << c.what;
  EXPECT_LT(edge.g, 40) << c.what;
  int warnings = 0;
  for (const auto& line : log::captured()) warnings += line.text.find("placeholder") != std::string::npos ? 1 : 0;
  EXPECT_EQ(warnings, 1) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlaceholderTest,
    ::testing::Values(
        BadPicture{"missing file", [](const ScratchDir& d) { return Picture::ofImage(d.file("gone.png"), 10); },
                   "gone.png\" not found"},
        BadPicture{"not a PNG", [](const ScratchDir& d) { return Picture::ofImage(d.file("notes.png"), 10); },
                   "notes.png\" is not a PNG file"},
        BadPicture{"emoji the font lacks", [](const ScratchDir&) { return Picture::ofEmoji("\xF3\xB0\x80\x81", 4); },
                   "has no glyph"},
        BadPicture{"polygon of two points",
                   [](const ScratchDir&) {
                     Picture p = Picture::ofPolygon({{-2, -2}, {2, 2}}, {1, 0, 0, 1});
                     return p;
                   },
                   "at least 3 points"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(FrameTest, PngFileDrawsAtItsPixelsPerUnit) {
  ScratchDir dir;
  // A 20 x 10 PNG written by the shot writer itself: red, 10 pixels a unit -> 2 x 1 world units.
  auto small = Renderer::offscreen(20, 10);
  Engine* keep = &engine;
  camera->background = kRed;
  small->drawFrame(*keep);
  ASSERT_TRUE(small->savePng(dir.file("red.png")));
  camera->background = {0, 0, 0, 1};
  SceneObject& o = engine.createObject("image");
  Sprite& s = o.addComponent<Sprite>();
  s.picture = Picture::ofImage(dir.file("red.png"), 10);
  EXPECT_NEAR(s.bounds().size().x, 2, 1e-5);
  EXPECT_NEAR(s.bounds().size().y, 1, 1e-5);
  target->drawFrame(engine);
  EXPECT_TRUE(near(at(0.8f, 0.3f), kRed));
  EXPECT_FALSE(near(at(1.2f, 0), kRed));
}


TEST_F(FrameTest, LightningShowsOnlyWhileEnabledAndRepeats) {
  // Black on black at order 3: the effect's own order (0) would put the bolts under the sprite,
  // so they show only because they follow it.
  Sprite& charger = square("charger", {0, 0}, {0, 0, 0, 1}, 3, "Default", 6);
  LightningEffect& bolt = charger.object().addComponent<LightningEffect>();
  bolt.setEnabled(false);
  auto lit = [&] {
    target->drawFrame(engine);
    int n = 0;
    for (int y = 20; y < 80; ++y)
      for (int x = 70; x < 130; ++x) n += target->pixel(x, y).b > 100 ? 1 : 0;
    return n;
  };
  EXPECT_EQ(lit(), 0);
  bolt.setEnabled(true);
  const int on = lit();
  EXPECT_GT(on, 30);
  EXPECT_EQ(bolt.boltPoints(), bolt.boltPoints());  // the same instant, the same shapes
  auto before = bolt.boltPoints();
  engine.frame(0.1f);  // past a flicker step
  EXPECT_NE(bolt.boltPoints(), before);
  bolt.setEnabled(false);
  EXPECT_EQ(lit(), 0);
}


// A sprite whose scale changes every frame makes a new picture size each time on the software
// renderer; old sizes must not pile up, and what is on screen must stay right.
TEST_F(FrameTest, PulsingSpriteDoesNotPileUpPictures) {
  Sprite& s = square("pulse", {0, 0}, kRed, 0, "Default", 9);
  for (int i = 0; i < 600; ++i) {
    // 600 different pixel sizes, from 90 x 45 to 180 x 52 pixels.
    s.transform().setLocalScale({1.0f + float(i % 90) / 90.0f, 0.5f + float(i / 90 % 45) / 90.0f, 1});
    target->drawFrame(engine);
  }
  EXPECT_LE(target->texturesHeld(), 520u);
  EXPECT_TRUE(near(at(0, 0), kRed));
  s.transform().setLocalScale({1, 1, 1});
  target->drawFrame(engine);
  EXPECT_TRUE(near(at(4.3f, 0), kRed));
  EXPECT_FALSE(near(at(4.7f, 0), kRed));
}

// A floor many screens wide is made only where it shows; under a zoom its size changes every
// frame, and the parts made for old sizes must not pile up.
TEST_F(FrameTest, AWideShapeUnderAZoomKeepsFewParts) {
  Sprite& floor = square("floor", {0, 0}, kRed, 0, "Default", 1);
  floor.picture = Picture::ofShape(ShapeKind::Rect, {400, 4}, kRed);  // 4,000 pixels wide
  for (int i = 0; i < 100; ++i) {
    camera->orthographicSize = 5 + float(i) * 0.01f;
    target->drawFrame(engine);
  }
  EXPECT_LE(target->texturesHeld(), 10u);
  EXPECT_TRUE(near(at(0, 1.8f), kRed));
  EXPECT_FALSE(near(at(0, 2.3f), kRed));
}

}  // namespace
}  // namespace ph::test
