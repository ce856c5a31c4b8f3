// Sizes beyond what a screen can show: a content error for the picture, and at run time (a tween,
// a script, a camera zoomed in to nothing) a frame drawn without any overflow: a picture far larger
// than the screen is cut to it, one wholly off the screen or placed at no number is skipped, and
// texture and text sizes are clamped.
#include <cmath>
#include <functional>
#include <limits>

#include "platform/render/render_fixture.h"
#include "support/scratch_dir.h"

namespace ph::test {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

TEST_F(RenderTest, PictureSizesBeyondWhatCanBeDrawnAreNamed) {
  ScratchDir dir;
  const std::string png = dir.file("ten.png");  // 10 x 10 pixels
  ASSERT_TRUE(Renderer::offscreen(10, 10)->savePng(png));
  const Color white{1, 1, 1, 1};
  Picture rounded = Picture::ofShape(ShapeKind::Rounded, {1, 1}, white);
  rounded.radius = 1e30f;
  Picture outlined = Picture::ofShape(ShapeKind::Rect, {1, 1}, white, {0, 0, 0, 1}, 1e30f);
  struct Case {
    const char* name;
    Picture picture;
    const char* expected;  // "" when fine
  };
  const Case cases[] = {
      {"emoji at the limit", Picture::ofEmoji("🍎", 10000), ""},
      {"huge emoji", Picture::ofEmoji("🍎", 1e30f), "an emoji picture's size must be at most 10000 units, got 1e+30"},
      {"emoji of infinite size", Picture::ofEmoji("🍎", kInf), "an emoji picture's size must be at most"},
      {"shape at the limit", Picture::ofShape(ShapeKind::Rect, {10000, 1}, white), ""},
      {"huge shape", Picture::ofShape(ShapeKind::Circle, {1e30f, 1e30f}, white), "a shape's size must be at most"},
      {"long thin shape", Picture::ofShape(ShapeKind::Rect, {1, 20000}, white), "a shape's size must be at most"},
      {"huge outline", outlined, "outlineWidth must be at most"},
      {"huge corner radius", rounded, "radius must be at most"},
      {"huge polygon", Picture::ofPolygon({{0, 0}, {1e30f, 0}, {0, 1}}, white), "a polygon's width and height"},
      {"polygon point not a number", Picture::ofPolygon({{0, 0}, {std::nanf(""), 0}, {0, 1}}, white),
       "a polygon point is not a number"},
      {"image with infinite pixels a unit", Picture::ofImage("a.png", kInf), "pixelsPerUnit must be above 0"},
      {"image at 0.001 pixels a unit", Picture::ofImage(png, 0.001f), ""},
      {"image at a millionth of a pixel a unit", Picture::ofImage(png, 1e-6f),
       "the image at this pixelsPerUnit must be at most 10000 units, got 1e+07"},
  };
  for (const Case& c : cases) {
    const std::string got = c.picture.problem();
    if (std::string(c.expected).empty())
      EXPECT_EQ(got, "") << c.name;
    else
      EXPECT_NE(got.find(c.expected), std::string::npos) << c.name << ": " << got;
  }
}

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

}  // namespace
}  // namespace ph::test
