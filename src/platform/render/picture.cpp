// Pictures as values: construction, natural size, the text key, data rules and the data codec.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "platform/core/codec.h"
#include "platform/core/content_files.h"
#include "platform/render/render.h"
#include "platform/render/render_internal.h"

namespace ph {

// Sets only the fields an emoji uses and checks nothing: an empty text or a height of 0 is stored
// as given, and problem() is what names it later.
Picture Picture::ofEmoji(std::string text, float h) {
  Picture p;
  p.kind = Kind::Emoji;
  p.emoji = std::move(text);
  p.height = h;
  return p;
}

Picture Picture::ofShape(ShapeKind k, glm::vec2 s, Color f, Color o, float ow) {
  Picture p;
  p.kind = Kind::Shape;
  p.shape = k;
  p.size = s;
  p.fill = f;
  p.outline = o;
  p.outlineWidth = ow;
  return p;
}

// The points are relative to the object's position, so the box is kept centred there and grows to
// the farthest reach on each axis. Points with x from 1 to 3 give lo 0 and hi 3, so size.x is 6,
// not 2. No points gives a size of 0.
Picture Picture::ofPolygon(std::vector<glm::vec2> pts, Color f) {
  Picture p;
  p.kind = Kind::Shape;
  p.shape = ShapeKind::Polygon;
  p.points = std::move(pts);
  p.fill = f;
  glm::vec2 lo(0), hi(0);
  for (const auto& q : p.points) {
    lo = glm::min(lo, q);
    hi = glm::max(hi, q);
  }
  p.size = glm::max(glm::abs(lo), glm::abs(hi)) * 2.0f;
  return p;
}

Picture Picture::ofImage(std::string file, float ppu) {
  Picture p;
  p.kind = Kind::Image;
  p.image = file;
  namespace fs = std::filesystem;
  // An absolute path, or the lack of a content folder, leaves the name as it is; otherwise it is
  // joined to the folder. `image` keeps the name as given, because key() and the codec's write()
  // use that one, while `imagePath` is what gets measured.
  if (fs::path(file).is_absolute() || contentDir().empty())
    p.imagePath = file;
  else
    p.imagePath = (fs::path(contentDir()) / file).string();
  p.pixelsPerUnit = ppu;
  return p;
}

glm::vec2 Picture::worldSize() const {
  switch (kind) {
    case Kind::None: return {0, 0};
    case Kind::Emoji: return {height, height};
    case Kind::Shape:
      // A polygon is measured from its points on each call, so editing `points` without updating
      // `size` still gives the right box. Only a polygon without points falls back to `size`.
      if (shape == ShapeKind::Polygon && !points.empty()) {
        glm::vec2 lo(points[0]), hi(points[0]);
        for (const auto& q : points) {
          lo = glm::min(lo, q);
          hi = glm::max(hi, q);
        }
        // Centred on the object, so the box reaches the farthest point on each side.
        return glm::max(glm::abs(lo), glm::abs(hi)) * 2.0f;
      }
      return size;
    case Kind::Image: {
      glm::ivec2 px = render_detail::imagePixelSize(imagePath.empty() ? image : imagePath);
      // Guards the division below and gives a picture that cannot be measured a 1 by 1 box.
      // Otherwise 200 by 100 pixels at 100 per unit become 2 by 1 units.
      if (px.x <= 0 || px.y <= 0 || pixelsPerUnit <= 0) return {1, 1};
      return glm::vec2(px) / pixelsPerUnit;
    }
  }
  return {0, 0};
}

namespace {
// %g keeps six significant digits and drops trailing zeros, so 1.0 becomes "1" and 0.05 stays
// "0.05". Floats that differ only beyond the sixth digit give the same text, so pictures that
// operator== tells apart can share a key().
std::string num(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", double(v));
  return b;
}
std::string col(const Color& c) { return num(c.r) + "," + num(c.g) + "," + num(c.b) + "," + num(c.a); }
// These words go into key() and into written data, and Codec<Picture>::read compares against the
// same four, so a new shape needs its name in both places.
const char* shapeName(ShapeKind k) {
  switch (k) {
    case ShapeKind::Rect: return "rect";
    case ShapeKind::Rounded: return "rounded";
    case ShapeKind::Circle: return "circle";
    case ShapeKind::Polygon: return "polygon";
  }
  return "rect";
}
}  // namespace

// Values at their usual setting are left out: an emoji of height 1 has no suffix, one of height 2
// ends in "@2". A red 1 by 2 rectangle without outline gives "shape:rect 1x2 fill 1,0,0,1". The
// resolved image path is not part of the text.
std::string Picture::key() const {
  switch (kind) {
    case Kind::None: return "";
    case Kind::Emoji: return "emoji:" + emoji + (height == 1.0f ? "" : "@" + num(height));
    case Kind::Image: return "image:" + image + (pixelsPerUnit == 100.0f ? "" : "@" + num(pixelsPerUnit));
    case Kind::Shape: {
      std::string k = std::string("shape:") + shapeName(shape);
      if (shape == ShapeKind::Polygon) {
        k += " [";
        for (std::size_t i = 0; i < points.size(); ++i)
          k.append(i ? " " : "").append(num(points[i].x)).append(",").append(num(points[i].y));
        k += "]";
      } else {
        k += " " + num(size.x) + "x" + num(size.y);
      }
      k += " fill " + col(fill);
      // An outline counts only when it would show, so pictures that differ just in the colour of
      // an outline of zero width share a key.
      if (outlineWidth > 0 && outline.a > 0) k += " outline " + col(outline) + " " + num(outlineWidth);
      if (shape == ShapeKind::Rounded) k += " r " + num(radius);
      return k;
    }
  }
  return "";
}

namespace {
// Beyond this many world units a picture covers more than a screen can draw (a million pixels
// and more at the usual views), and its pixel sizes overflow.
constexpr float kMaxPictureSize = 10000.0f;
bool drawable(float v) { return v <= kMaxPictureSize; }  // false for not-a-number too
std::string tooLarge(const char* what, float got) {
  return std::string(what) + " must be at most " + num(kMaxPictureSize) + " units, got " + num(got);
}
}  // namespace

// Returns the first broken rule as text, or an empty string when there is none; a picture of kind
// None breaks no rule. Later checks rely on earlier ones having passed, so their order matters.
std::string Picture::problem() const {
  switch (kind) {
    case Kind::None: return "";
    case Kind::Emoji:
      if (emoji.empty()) return "an emoji picture needs a text";
      // Written as a negated comparison so that not-a-number is refused as well; `height <= 0`
      // would let it through.
      if (!(height > 0)) return "an emoji picture needs a size above 0";
      if (!drawable(height)) return tooLarge("an emoji picture's size", height);
      return "";
    case Kind::Image: {
      if (image.empty()) return "an image picture needs a file";
      // Must come before worldSize(), which answers 1 by 1 for a pixelsPerUnit of 0 or less and
      // would hide the bad value. Infinity passes the first test, hence the second.
      if (!(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit)) return "pixelsPerUnit must be above 0";
      // A small pixelsPerUnit makes a huge picture: 5000 pixels at 0.25 per unit are 20000 units,
      // over the limit of 10000.
      const glm::vec2 ws = worldSize();
      if (!drawable(std::max(ws.x, ws.y))) return tooLarge("the image at this pixelsPerUnit", std::max(ws.x, ws.y));
      return "";
    }
    case Kind::Shape:
      if (shape == ShapeKind::Polygon) {
        if (points.size() < 3)
          return "a polygon needs at least 3 points, has " + std::to_string(points.size());
        // Comparisons with not-a-number are false, so the min and max in worldSize() can drop such
        // a point, and the size check below would then pass.
        for (glm::vec2 q : points)
          if (!std::isfinite(q.x) || !std::isfinite(q.y)) return "a polygon point is not a number";
        const glm::vec2 ws = worldSize();
        if (!drawable(std::max(ws.x, ws.y))) return tooLarge("a polygon's width and height", std::max(ws.x, ws.y));
        return "";
      }
      if (!(size.x > 0) || !(size.y > 0)) return "a shape needs a size above 0 in both directions";
      if (!drawable(std::max(size.x, size.y))) return tooLarge("a shape's size", std::max(size.x, size.y));
      if (outlineWidth < 0) return "outlineWidth must not be negative";
      if (!drawable(outlineWidth)) return tooLarge("outlineWidth", outlineWidth);
      // The radius is limited by magnitude, so a negative one is accepted here, and it is looked
      // at only for the shape that uses it.
      if (shape == ShapeKind::Rounded && !drawable(std::abs(radius))) return tooLarge("radius", radius);
      return "";
  }
  return "";
}

// Compares just the fields that belong to the kind, so leftovers from another kind do not matter.
// Floats are compared exactly. Shapes also compare `radius` and `points` where key() leaves them
// out, so two circles with different radii are unequal yet have the same key.
bool Picture::operator==(const Picture& o) const {
  if (kind != o.kind) return false;
  switch (kind) {
    case Kind::None: return true;
    case Kind::Emoji: return emoji == o.emoji && height == o.height;
    case Kind::Image: return image == o.image && imagePath == o.imagePath && pixelsPerUnit == o.pixelsPerUnit;
    case Kind::Shape:
      return shape == o.shape && size == o.size && fill == o.fill && outline == o.outline &&
             outlineWidth == o.outlineWidth && radius == o.radius && points == o.points;
  }
  return false;
}

// Tests x and y only; z is ignored. Points on the edge count as inside, and a box whose min lies
// above its max on either axis contains nothing.
bool Bounds::contains(const glm::vec3& p) const {
  glm::vec3 lo = min(), hi = max();
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
}

// ---- data ----

namespace {
// A missing key is no error and leaves `out` alone, so the caller must put the default there
// first. A key that is present with null is an error.
std::string readNumber(const Json& v, const char* key, float& out) {
  if (!v.contains(key)) return "";
  if (!v[key].is_number()) return std::string("\"") + key + "\" must be a number, got " + describeJson(v[key]);
  out = v[key].get<float>();
  return "";
}
std::string readColor(const Json& v, const char* key, Color& out, ReadContext& ctx) {
  if (!v.contains(key)) return "";
  // Works on a copy, so a failed read leaves the caller's colour as it was.
  Color c = out;
  if (v[key].is_array() && v[key].size() == 3) c.a = 1;  // [r, g, b] is opaque
  std::string e = Codec<glm::vec4>::read(c, v[key], ctx);
  if (!e.empty()) return std::string("\"") + key + "\": " + e;
  out = c;
  return "";
}
}  // namespace

// Returns an empty string on success. The short text form reports a broken rule at once through
// problem(), while the object form returns errors only for data it cannot read. Those errors come
// back before `out` is assigned, so the old value survives them.
std::string Codec<Picture>::read(Picture& out, const Json& v, ReadContext& ctx) {
  if (v.is_null()) {
    out = Picture{};
    return "";
  }
  if (v.is_string()) {
    out = Picture::ofEmoji(v.get<std::string>(), 1.0f);
    return out.problem();
  }
  if (!v.is_object()) return "expected an emoji text or a picture object, got " + describeJson(v);
  // A misspelt key would otherwise be dropped without a word and the picture drawn plain.
  {
    // The order must match the branches below. With both "emoji" and "image" present the form is
    // emoji, and "image" is then refused as an unknown key. With none of the three, the check is
    // skipped and the last branch reports it.
    const char* form = v.contains("emoji") ? "emoji" : v.contains("image") ? "image" : v.contains("shape") ? "shape" : nullptr;
    static const std::vector<std::string> emojiKeys{"emoji", "size"}, imageKeys{"image", "pixelsPerUnit"},
        shapeKeys{"shape", "size", "fill", "outline", "outlineWidth", "radius", "points"};
    if (form) {
      // The first letters e, i and s are enough to tell the forms apart; a further form would need
      // its own letter or a full comparison.
      const auto& keys = form[0] == 'e' ? emojiKeys : form[0] == 'i' ? imageKeys : shapeKeys;
      for (auto it = v.begin(); it != v.end(); ++it)
        if (std::find(keys.begin(), keys.end(), it.key()) == keys.end())
          return "unknown key \"" + it.key() + "\" in " + (form[0] == 's' ? "a " : "an ") + form + " picture";
    }
  }
  Picture p;
  std::string e;
  if (v.contains("emoji")) {
    if (!v["emoji"].is_string()) return "\"emoji\" must be a text, got " + describeJson(v["emoji"]);
    p = Picture::ofEmoji(v["emoji"].get<std::string>(), 1.0f);
    // For an emoji, "size" in the data is the field `height`; without it the 1 passed above stays.
    if (!(e = readNumber(v, "size", p.height)).empty()) return e;
  } else if (v.contains("image")) {
    if (!v["image"].is_string()) return "\"image\" must be a file name, got " + describeJson(v["image"]);
    std::string file = v["image"].get<std::string>();
    p.kind = Picture::Kind::Image;
    p.image = file;
    // A content file: only inside the content folder, whatever the scene writes.
    const std::string& base = ctx.contentDir().empty() ? contentDir() : ctx.contentDir();
    // A non-empty result is the reason for refusal. `p.image` keeps the name as the data wrote it,
    // and write() puts out that name rather than the resolved path.
    if (std::string outside = contentFilePath(base, "", file, p.imagePath); !outside.empty())
      return "\"image\": " + outside;
    if (!(e = readNumber(v, "pixelsPerUnit", p.pixelsPerUnit)).empty()) return e;
  } else if (v.contains("shape")) {
    if (!v["shape"].is_string()) return "\"shape\" must be a text, got " + describeJson(v["shape"]);
    const std::string s = v["shape"].get<std::string>();
    p.kind = Picture::Kind::Shape;
    if (s == "rect")
      p.shape = ShapeKind::Rect;
    else if (s == "rounded")
      p.shape = ShapeKind::Rounded;
    else if (s == "circle")
      p.shape = ShapeKind::Circle;
    else if (s == "polygon")
      p.shape = ShapeKind::Polygon;
    else
      return "unknown shape \"" + s + "\" (expected \"rect\", \"rounded\", \"circle\" or \"polygon\")";
    if (v.contains("size")) {
      // A single number means the same size both ways: 2 gives 2 by 2.
      if (v["size"].is_number()) {
        p.size = glm::vec2(v["size"].get<float>());
      } else if (!(e = Codec<glm::vec2>::read(p.size, v["size"], ctx)).empty()) {
        return "\"size\": " + e;
      }
    }
    if (!(e = readColor(v, "fill", p.fill, ctx)).empty()) return e;
    if (!(e = readColor(v, "outline", p.outline, ctx)).empty()) return e;
    // A colour alone asks for a visible outline, so it gets a thin width. An "outlineWidth" in the
    // data wins, even when it is 0.
    if (v.contains("outline") && !v.contains("outlineWidth")) p.outlineWidth = 0.05f;
    if (!(e = readNumber(v, "outlineWidth", p.outlineWidth)).empty()) return e;
    if (!(e = readNumber(v, "radius", p.radius)).empty()) return e;
    if (v.contains("points")) {
      if (!(e = Codec<std::vector<glm::vec2>>::read(p.points, v["points"], ctx)).empty()) return "\"points\": " + e;
      // The size of a polygon follows from its points and replaces any "size" read above. Other
      // shapes keep both their points and their size as read.
      if (p.shape == ShapeKind::Polygon) {
        float keepOutline = p.outlineWidth;
        Picture poly = Picture::ofPolygon(p.points, p.fill);
        p.size = poly.size;
        p.outlineWidth = keepOutline;
      }
    }
  } else {
    return "a picture object needs \"emoji\", \"image\" or \"shape\"";
  }
  // The value is kept even when it breaks a rule: the checker names the rule and the
  // renderer draws a placeholder, so the game goes on.
  out = p;
  return "";
}

// The counterpart of read(): an emoji of height 1 is written as bare text, which read() turns back
// into height 1, and an empty picture becomes null.
Json Codec<Picture>::write(const Picture& p, const WriteContext& ctx) {
  switch (p.kind) {
    case Picture::Kind::None: return nullptr;
    case Picture::Kind::Emoji:
      if (p.height == 1.0f) return p.emoji;
      return Json{{"emoji", p.emoji}, {"size", p.height}};
    case Picture::Kind::Image: return Json{{"image", p.image}, {"pixelsPerUnit", p.pixelsPerUnit}};
    case Picture::Kind::Shape: {
      Json j{{"shape", shapeName(p.shape)}, {"fill", Codec<glm::vec4>::write(p.fill, ctx)}};
      if (p.shape == ShapeKind::Polygon)
        j["points"] = Codec<std::vector<glm::vec2>>::write(p.points, ctx);
      else
        j["size"] = Codec<glm::vec2>::write(p.size, ctx);
      // Colour and width are written together or not at all, since read() would give a colour
      // without a width an outline of 0.05.
      if (p.outlineWidth > 0) {
        j["outline"] = Codec<glm::vec4>::write(p.outline, ctx);
        j["outlineWidth"] = p.outlineWidth;
      }
      if (p.shape == ShapeKind::Rounded) j["radius"] = p.radius;
      return j;
    }
  }
  return nullptr;
}

}  // namespace ph
