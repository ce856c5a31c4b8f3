// The sorting rule, the camera's conversions and sprite bounds; sizes beyond what a screen shows.
#include <cmath>
#include <functional>
#include <limits>

#include <glm/gtc/quaternion.hpp>

#include "platform/render/render_internal.h"
#include "platform/render/render_fixture.h"

namespace ph::test {
namespace {

using render_detail::drawList;

std::vector<std::string> drawnNames(const Engine& e) {
  std::vector<std::string> names;
  for (const auto& it : drawList(e)) names.push_back(it.drawable->object().name());
  return names;
}

TEST_F(RenderTest, SortingLayerThenOrderThenHierarchy) {
  // Made in an order that matches none of the rules, so each rule has to do the sorting.
  square("drag", {0, 0}, {1, 1, 1, 1}, -5, "Drag_Layer");
  square("character9", {0, 0}, {1, 1, 1, 1}, 9, "Character_Layer");
  square("default3", {0, 0}, {1, 1, 1, 1}, 3);
  Sprite& parent = square("parent1", {0, 0}, {1, 1, 1, 1}, 1);
  square("child1", {0, 0}, {1, 1, 1, 1}, 1, "Default", 1, &parent.transform());
  square("later1", {0, 0}, {1, 1, 1, 1}, 1);
  square("character-2", {0, 0}, {1, 1, 1, 1}, -2, "Character_Layer");
  square("unknownLayer", {0, 0}, {1, 1, 1, 1}, 2, "NoSuchLayer");  // draws as "Default"
  EXPECT_EQ(drawnNames(engine), (std::vector<std::string>{"parent1", "child1", "later1", "unknownLayer", "default3",
                                                          "character-2", "character9", "drag"}));
}

TEST_F(RenderTest, SortingSkipsInactiveAndDisabled) {
  square("a", {0, 0}, {1, 1, 1, 1}, 0);
  Sprite& off = square("off", {0, 0}, {1, 1, 1, 1}, 1);
  Sprite& hidden = square("hidden", {0, 0}, {1, 1, 1, 1}, 2);
  Sprite& under = square("under", {0, 0}, {1, 1, 1, 1}, 3, "Default", 1, &hidden.transform());
  off.setEnabled(false);
  hidden.object().setActive(false);
  (void)under;
  EXPECT_EQ(drawnNames(engine), std::vector<std::string>{"a"});
}

TEST_F(RenderTest, CompareDrawOrderUsesTopmostDrawable) {
  Sprite& low = square("low", {0, 0}, {1, 1, 1, 1}, 5);
  Sprite& high = square("high", {0, 0}, {1, 1, 1, 1}, 4);
  // A child drawn at 7 does not count while the object has a sprite of its own...
  square("lowChild", {0, 0}, {1, 1, 1, 1}, 7, "Default", 1, &high.transform());
  EXPECT_GT(compareDrawOrder(low.object(), high.object()), 0);
  // ...but an object without one is ranked by its descendants.
  SceneObject& holder = engine.createObject("holder");
  square("inner", {0, 0}, {1, 1, 1, 1}, 6, "Default", 1, &holder.transform());
  EXPECT_GT(compareDrawOrder(holder, low.object()), 0);
  // The layer outranks any order; equal ranks fall back to the hierarchy (later is on top).
  high.sortingLayer = "Character_Layer";
  EXPECT_LT(compareDrawOrder(low.object(), high.object()), 0);
  Sprite& twin = square("twin", {0, 0}, {1, 1, 1, 1}, 5);
  EXPECT_GT(compareDrawOrder(twin.object(), low.object()), 0);
  SceneObject& bare = engine.createObject("bare");
  EXPECT_EQ(compareDrawOrder(bare, engine.createObject("bare2")), 0);
  EXPECT_LT(compareDrawOrder(bare, low.object()), 0);
}

struct AspectCase {
  int w, h;
  float ortho;
  glm::vec3 cameraAt;
};

class CameraRoundTrip : public RenderTest, public ::testing::WithParamInterface<AspectCase> {};

TEST_P(CameraRoundTrip, ScreenToWorldAndBack) {
  const AspectCase c = GetParam();
  screen::setSize(c.w, c.h);
  camera->orthographicSize = c.ortho;
  cameraObject->transform().setPosition(c.cameraAt);
  const float halfW = c.ortho * float(c.w) / float(c.h);
  EXPECT_FLOAT_EQ(camera->aspect(), float(c.w) / float(c.h));
  // The screen's corners and centre are the edges and middle of the visible box.
  glm::vec3 bl = camera->screenToWorld({0, 0, 0}), tr = camera->screenToWorld({float(c.w), float(c.h), 0});
  glm::vec3 mid = camera->screenToWorld({c.w / 2.0f, c.h / 2.0f, 0});
  EXPECT_NEAR(bl.x, c.cameraAt.x - halfW, 1e-4);
  EXPECT_NEAR(bl.y, c.cameraAt.y - c.ortho, 1e-4);
  EXPECT_NEAR(tr.x, c.cameraAt.x + halfW, 1e-4);
  EXPECT_NEAR(tr.y, c.cameraAt.y + c.ortho, 1e-4);
  EXPECT_NEAR(mid.x, c.cameraAt.x, 1e-4);
  EXPECT_NEAR(bl.z, c.cameraAt.z, 1e-4);  // depth 0 is the camera's own plane
  for (glm::vec3 s : {glm::vec3(13, 7, 0), glm::vec3(float(c.w) - 1, 2, 10), glm::vec3(c.w * 0.3f, c.h * 0.9f, 3)}) {
    glm::vec3 back = camera->worldToScreen(camera->screenToWorld(s));
    EXPECT_NEAR(back.x, s.x, 1e-2);
    EXPECT_NEAR(back.y, s.y, 1e-2);
    EXPECT_NEAR(back.z, s.z, 1e-3);
  }
}

INSTANTIATE_TEST_SUITE_P(Aspects, CameraRoundTrip,
                         ::testing::Values(AspectCase{1920, 1080, 5, {0, 0, -10}}, AspectCase{1080, 1920, 3.5f, {4, -2, -10}},
                                           AspectCase{1024, 768, 7, {-12.5f, 3, -5}}));

TEST_F(RenderTest, MainCameraIsTheActiveTaggedOne) {
  SceneObject& other = engine.createObject("other");
  other.addComponent<Camera>();
  EXPECT_EQ(Camera::main(), camera);
  cameraObject->setActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  other.setTag("MainCamera");
  EXPECT_EQ(Camera::main(), other.getComponent<Camera>());
}

struct BoundsCase {
  const char* what;
  glm::vec2 pictureSize;
  glm::vec3 euler;
  glm::vec3 scale;
  glm::vec3 parentScale;
  glm::vec2 expectSize;
};

class SpriteBounds : public RenderTest, public ::testing::WithParamInterface<BoundsCase> {};

TEST_P(SpriteBounds, WorldBoxOfTheDrawnPicture) {
  const BoundsCase c = GetParam();
  SceneObject& parent = engine.createObject("parent");
  parent.transform().setLocalScale(c.parentScale);
  parent.transform().setPosition({1, 2, 0});
  SceneObject& o = engine.createObject("sprite", &parent.transform());
  o.transform().setLocalPosition({3, -1, 0});
  o.transform().setLocalEulerAngles(c.euler);
  o.transform().setLocalScale(c.scale);
  Sprite& s = o.addComponent<Sprite>();
  s.picture = Picture::ofShape(ShapeKind::Rect, c.pictureSize, {1, 1, 1, 1});
  Bounds b = s.bounds();
  EXPECT_NEAR(b.size().x, c.expectSize.x, 1e-4) << c.what;
  EXPECT_NEAR(b.size().y, c.expectSize.y, 1e-4) << c.what;
  glm::vec3 centre = o.transform().position();
  EXPECT_NEAR(b.center.x, centre.x, 1e-4) << c.what;
  EXPECT_NEAR(b.center.y, centre.y, 1e-4) << c.what;
}

const float kDiag = 2.0f * 0.70710678f;  // a unit square's diagonal reach at 45 degrees, times 2 / 2
INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteBounds,
    ::testing::Values(BoundsCase{"plain", {2, 1}, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}, {2, 1}},
                      BoundsCase{"quarter turn swaps sides", {2, 1}, {0, 0, 90}, {1, 1, 1}, {1, 1, 1}, {1, 2}},
                      BoundsCase{"non-uniform scale", {2, 1}, {0, 0, 0}, {3, 0.5f, 1}, {1, 1, 1}, {6, 0.5f}},
                      BoundsCase{"scale then turn", {1, 1}, {0, 0, 90}, {2, 1, 1}, {1, 1, 1}, {1, 2}},
                      BoundsCase{"45 degrees", {1, 1}, {0, 0, 45}, {1, 1, 1}, {1, 1, 1}, {kDiag, kDiag}},
                      BoundsCase{"door turned 60 about y is half as wide", {2, 3}, {0, 60, 0}, {1, 1, 1}, {1, 1, 1}, {1, 3}},
                      BoundsCase{"mirrored by a negative scale", {2, 1}, {0, 0, 0}, {-1, 1, 1}, {1, 1, 1}, {2, 1}},
                      BoundsCase{"parent scale", {2, 1}, {0, 0, 0}, {1, 1, 1}, {2, 3, 1}, {4, 3}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(RenderTest, SlicedBoundsUseTheDrawingSizeAndEmojiAreSquare) {
  Sprite& s = square("s", {0, 0}, {1, 1, 1, 1}, 0, "Default", 3);
  s.setDrawMode(DrawMode::Sliced);  // starts at the picture's own size
  EXPECT_EQ(s.size, glm::vec2(3, 3));
  s.setSize({s.size.x + 2, 0.5f});
  EXPECT_NEAR(s.bounds().size().x, 5, 1e-5);
  EXPECT_NEAR(s.bounds().size().y, 0.5f, 1e-5);
  s.setDrawMode(DrawMode::Simple);
  s.setPicture(Picture::ofEmoji("🍎", 1.5f));
  EXPECT_NEAR(s.bounds().size().x, 1.5f, 1e-5);
  EXPECT_TRUE(s.bounds().contains({0.7f, -0.7f, 3}));
  EXPECT_FALSE(s.bounds().contains({0.8f, 0, 0}));
}

// A camera size gone wrong in code (zero, below zero, not a number) draws a frame and keeps the
// screen-to-world mapping finite, as the frame is drawn: never a crash nor a poisoned position.

bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

TEST_F(RenderTest, ABadCameraSizeStillDrawsAndMapsToFiniteNumbers) {
  auto target = Renderer::offscreen(200, 100);
  ASSERT_TRUE(target);
  square("box", {0, 0}, {1, 0, 0, 1}, 0);
  for (float size : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    camera->orthographicSize = size;
    target->drawFrame(engine);
    if (!std::isfinite(size)) {  // drawn as the default view: the box at the centre shows
      const glm::u8vec4 middle = target->pixel(100, 50);
      EXPECT_TRUE(middle.r > 240 && middle.g < 16 && middle.b < 16) << size;
    }
    EXPECT_TRUE(finite(camera->screenToWorld({13, 7, 0}))) << size;
    EXPECT_TRUE(finite(camera->worldToScreen({1, 1, 0}))) << size;
  }
}


// Sizes beyond what a screen can show, met at run time (a tween, a script, a camera zoomed in to
// nothing), draw without any overflow: a picture far larger than the screen is cut to it, one
// wholly off the screen or placed at no number is skipped, and texture and text sizes are clamped.
// What the middle of the frame shows: the red box, the magenta stand-in of a picture that cannot be
// drawn (its size is a content error), or neither.
enum class Middle { Red, StandIn, Nothing };

struct RunTimeCase {
  const char* name;
  std::function<void(Sprite&, Camera&)> apply;
  Middle middle;
};

TEST_F(RenderTest, HugeSizesAndZoomsAtRunTimeDrawWithoutOverflow) {
  const RunTimeCase cases[] = {
      {"sound", [](Sprite&, Camera&) {}, Middle::Red},
      {"camera size 0", [](Sprite&, Camera& c) { c.orthographicSize = 0; }, Middle::Red},
      {"camera size 1e-30", [](Sprite&, Camera& c) { c.orthographicSize = 1e-30f; }, Middle::Red},
      {"huge shape", [](Sprite& s, Camera&) { s.picture.size = {1e30f, 1e30f}; }, Middle::StandIn},
      {"long thin shape", [](Sprite& s, Camera&) { s.picture.size = {1e30f, 2}; }, Middle::StandIn},
      {"huge scale", [](Sprite& s, Camera&) { s.transform().setLocalScale({1e30f, 1e30f, 1}); }, Middle::Red},
      {"huge turned scale",
       [](Sprite& s, Camera&) {
         s.transform().setLocalScale({1e30f, 1e30f, 1});
         s.transform().setEulerAngles({0, 0, 30});
       },
       Middle::Red},
      {"huge polygon",
       [](Sprite& s, Camera&) {
         s.picture = Picture::ofPolygon({{-1e30f, -1e30f}, {1e30f, -1e30f}, {0, 1e30f}}, {1, 0, 0, 1});
       },
       Middle::StandIn},
      {"huge emoji", [](Sprite& s, Camera&) { s.picture = Picture::ofEmoji("🍎", 1e30f); }, Middle::StandIn},
      {"huge outline",
       [](Sprite& s, Camera&) {
         s.picture.outline = {0, 0, 0, 1};
         s.picture.outlineWidth = 1e30f;
       },
       Middle::StandIn},
      {"scale not a number", [](Sprite& s, Camera&) { s.transform().setLocalScale({std::nanf(""), 1, 1}); },
       Middle::Nothing},
      {"far away", [](Sprite& s, Camera&) { s.transform().setPosition({1e30f, 0, 0}); }, Middle::Nothing},
  };
  auto target = Renderer::offscreen(200, 100);
  ASSERT_TRUE(target);
  for (const RunTimeCase& c : cases) {
    Sprite& box = square(c.name, {0, 0}, {1, 0, 0, 1});
    camera->orthographicSize = 5;
    c.apply(box, *camera);
    target->drawFrame(engine);
    const glm::u8vec4 middle = target->pixel(100, 50);
    const bool red = middle.r > 240 && middle.g < 16 && middle.b < 16;
    const bool magenta = middle.r > 240 && middle.g < 16 && middle.b > 240;
    const bool background = middle.r < 16 && middle.g < 16 && middle.b < 16;
    switch (c.middle) {
      case Middle::Red: EXPECT_TRUE(red) << c.name << ": a picture larger than the screen is cut to it"; break;
      case Middle::StandIn: EXPECT_TRUE(magenta) << c.name; break;
      case Middle::Nothing: EXPECT_TRUE(background) << c.name; break;
    }
    engine.destroy(box.object());
    engine.frame(0.0f);
  }
}

// A room's background hanging thousands of pixels off one side of a full-size screen (a wide room
// with the camera near its end) once crashed SDL's software triangles; it is cut to the screen.
TEST_F(RenderTest, AWideBackgroundHangingOffTheScreenDrawsWithoutCrashing) {
  auto target = Renderer::offscreen(1920, 1080);
  ASSERT_TRUE(target);
  const std::pair<float, float> views[] = {{5.0f, 15.0f}, {8.5f, 15.0f}, {5.0f, -15.0f}, {4.8f, 14.0f}};
  for (const auto& [size, x] : views) {
    Sprite& bg = square("background", {0, 0}, {1, 0, 0, 1});
    bg.picture.size = {40, 10};
    camera->orthographicSize = size;
    camera->transform().setPosition({x, 1, -10});
    target->drawFrame(engine);
    const glm::u8vec4 middle = target->pixel(960, 540);
    EXPECT_TRUE(middle.r > 240 && middle.g < 16) << "size " << size << " at x " << x;
    engine.destroy(bg.object());
    engine.frame(0.0f);
  }
}

}  // namespace
}  // namespace ph::test
