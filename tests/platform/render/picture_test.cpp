// Pictures in data: every form INTERFACES.md allows, what comes back out, and what is refused.
#include <limits>

#include "platform/core/codec.h"
#include "platform/render/render_fixture.h"
#include "support/scratch_dir.h"

namespace ph::test {
namespace {

// Stands in for a loading context so a picture can be decoded on its own. References handed to
// deferReference are dropped with no error, so a test using this can't show whether a reference
// resolves.
class NoContext : public ReadContext {
 public:
  void deferReference(const std::string&, std::function<std::string(SceneObject&)>) override {}
  const std::string& contentDir() const override { return dir; }
  // contentDir() returns a reference to this member. The image check at the end of the first test
  // counts on this exact prefix.
  std::string dir = "content";
};
class NoWrite : public WriteContext {
 public:
  std::string pathOf(const SceneObject&) const override { return ""; }
};

// Hands back the picture even when decoding failed. The codec's error text is dropped unless the
// caller passes a string for it; an empty text means success.
Picture read(const char* text, std::string* error = nullptr) {
  NoContext ctx;
  Picture p;
  std::string e = Codec<Picture>::read(p, Json::parse(text), ctx);
  if (error) *error = e;
  return p;
}

// Compares the pictures after the round trip, not the JSON, so the writer may spell a value
// differently, such as a size of 1.5 as a pair.
TEST(PictureData, EveryFormReadsAndWritesBack) {
  struct Case {
    const char* json;
    Picture::Kind kind;
    glm::vec2 size;
    // The exact key text, with defaults filled in: a fill of [1, 0, 0] becomes 1,0,0,1, a shape
    // without a fill gets 1,1,1,1, and an emoji of size 1 has no "@" part.
    const char* key;
  };
  // The polygon's x runs from -0.5 to 1, which is 1.5 wide, yet its expected width is 2: twice the
  // farthest distance from the origin, not the span of the points.
  const Case cases[] = {
      {R"("🍎")", Picture::Kind::Emoji, {1, 1}, "emoji:🍎"},
      {R"({"emoji": "🧸", "size": 2.5})", Picture::Kind::Emoji, {2.5f, 2.5f}, "emoji:🧸@2.5"},
      {R"({"shape": "rect", "size": [2, 1], "fill": [1, 0, 0]})", Picture::Kind::Shape, {2, 1}, "shape:rect 2x1 fill 1,0,0,1"},
      {R"({"shape": "rounded", "size": [3, 2], "radius": 0.5, "outline": [0, 0, 0, 1], "outlineWidth": 0.1})",
       Picture::Kind::Shape, {3, 2}, "shape:rounded 3x2 fill 1,1,1,1 outline 0,0,0,1 0.1 r 0.5"},
      {R"({"shape": "circle", "size": 1.5})", Picture::Kind::Shape, {1.5f, 1.5f}, "shape:circle 1.5x1.5 fill 1,1,1,1"},
      {R"({"shape": "polygon", "points": [[0, 1], [1, -1], [-0.5, -1]]})", Picture::Kind::Shape, {2, 2},
       "shape:polygon [0,1 1,-1 -0.5,-1] fill 1,1,1,1"},
      {R"({"image": "pictures/cup.png", "pixelsPerUnit": 64})", Picture::Kind::Image, {1, 1}, "image:pictures/cup.png@64"},
  };
  for (const Case& c : cases) {
    std::string err;
    Picture p = read(c.json, &err);
    EXPECT_EQ(err, "") << c.json;
    EXPECT_EQ(p.kind, c.kind) << c.json;
    EXPECT_EQ(p.worldSize(), c.size) << c.json;  // a missing image stands as 1 x 1
    EXPECT_EQ(p.key(), c.key) << c.json;
    NoContext ctx;
    // Starts from defaults, so a field the writer left out shows up as a difference unless it held
    // its default.
    Picture again;
    EXPECT_EQ(Codec<Picture>::read(again, Codec<Picture>::write(p, NoWrite{}), ctx), "");
    EXPECT_EQ(again, p) << c.json;
  }
  // The content folder is joined to imagePath, while the key above keeps the path as the data
  // wrote it.
  EXPECT_EQ(read(R"({"image": "a.png"})").imagePath, "content/a.png");
}

TEST(PictureData, WrongValuesAreNamed) {
  // The form is chosen before its keys are checked: a lone "colour" is told which forms exist,
  // while beside "shape" it is an unknown key.
  const std::pair<const char*, const char*> cases[] = {
      {"12", "expected an emoji text or a picture object"},
      {R"({"shape": "star"})", "unknown shape \"star\""},
      {R"({"shape": "rect", "size": "big"})", "\"size\""},
      {R"({"shape": "rect", "fill": [1, "red", 0]})", "\"fill\""},
      {R"({"emoji": 5})", "\"emoji\" must be a text"},
      {R"({"colour": "red"})", "needs \"emoji\", \"image\" or \"shape\""},
      {R"({"shape": "rect", "colour": [1, 0, 0]})", "unknown key \"colour\" in a shape picture"},
      {R"({"emoji": "🍎", "height": 2})", "unknown key \"height\""},
  };
  for (const auto& [json, expected] : cases) {
    std::string err;
    read(json, &err);
    // A picture accepted by mistake fails here too, since no expected text is found in an empty
    // error.
    EXPECT_NE(err.find(expected), std::string::npos) << json << " gave: " << err;
  }
}

// These pictures are built in code and never pass through the codec, so problem() has to catch bad
// values by itself.
TEST(PictureData, RulesTheCheckerApplies) {
  EXPECT_EQ(Picture::ofShape(ShapeKind::Rect, {1, 1}, {1, 1, 1, 1}).problem(), "");
  EXPECT_NE(Picture::ofPolygon({{0, 0}, {1, 1}}, {1, 1, 1, 1}).problem().find("at least 3 points, has 2"), std::string::npos);
  EXPECT_NE(Picture::ofShape(ShapeKind::Rect, {-1, 1}, {1, 1, 1, 1}).problem(), "");
  EXPECT_NE(Picture::ofEmoji("", 1).problem(), "");
  EXPECT_NE(Picture::ofImage("a.png", 0).problem(), "");
}


constexpr float kInfinity = std::numeric_limits<float>::infinity();

TEST_F(RenderTest, PictureSizesBeyondWhatCanBeDrawnAreNamed) {
  ScratchDir dir;
  const std::string png = dir.file("ten.png");  // 10 x 10 pixels
  ASSERT_TRUE(Renderer::offscreen(10, 10)->savePng(png));
  const Color white{1, 1, 1, 1};
  // This picture and the outlined one stay 1 x 1, so the oversized radius or outline is the only
  // thing to complain about.
  Picture rounded = Picture::ofShape(ShapeKind::Rounded, {1, 1}, white);
  rounded.radius = 1e30f;
  Picture outlined = Picture::ofShape(ShapeKind::Rect, {1, 1}, white, {0, 0, 0, 1}, 1e30f);
  struct Case {
    const char* name;
    Picture picture;
    const char* expected;  // "" when fine
  };
  // The limit holds for the longer side, not the area: 10000 x 1 passes and 1 x 20000 does not.
  // For the 10-pixel image, 10 / 0.001 is 10000 units, just allowed, and 10 / 0.000001 is 1e+07.
  // Infinite pixels a unit is above 0 and would shrink the image to nothing, so a sign check alone
  // would miss it. A point that is not a number compares false with any limit, so it needs its own
  // check.
  const Case cases[] = {
      {"emoji at the limit", Picture::ofEmoji("🍎", 10000), ""},
      {"huge emoji", Picture::ofEmoji("🍎", 1e30f), "an emoji picture's size must be at most 10000 units, got 1e+30"},
      {"emoji of infinite size", Picture::ofEmoji("🍎", kInfinity), "an emoji picture's size must be at most"},
      {"shape at the limit", Picture::ofShape(ShapeKind::Rect, {10000, 1}, white), ""},
      {"huge shape", Picture::ofShape(ShapeKind::Circle, {1e30f, 1e30f}, white), "a shape's size must be at most"},
      {"long thin shape", Picture::ofShape(ShapeKind::Rect, {1, 20000}, white), "a shape's size must be at most"},
      {"huge outline", outlined, "outlineWidth must be at most"},
      {"huge corner radius", rounded, "radius must be at most"},
      {"huge polygon", Picture::ofPolygon({{0, 0}, {1e30f, 0}, {0, 1}}, white), "a polygon's width and height"},
      {"polygon point not a number", Picture::ofPolygon({{0, 0}, {std::nanf(""), 0}, {0, 1}}, white),
       "a polygon point is not a number"},
      {"image with infinite pixels a unit", Picture::ofImage("a.png", kInfinity), "pixelsPerUnit must be above 0"},
      {"image at 0.001 pixels a unit", Picture::ofImage(png, 0.001f), ""},
      {"image at a millionth of a pixel a unit", Picture::ofImage(png, 1e-6f),
       "the image at this pixelsPerUnit must be at most 10000 units, got 1e+07"},
  };
  for (const Case& c : cases) {
    const std::string got = c.picture.problem();
    // An empty expectation needs its own branch: find("") succeeds in any text, so the search
    // below would pass whatever problem() said.
    if (std::string(c.expected).empty())
      EXPECT_EQ(got, "") << c.name;
    else
      EXPECT_NE(got.find(c.expected), std::string::npos) << c.name << ": " << got;
  }
}

}  // namespace
}  // namespace ph::test
