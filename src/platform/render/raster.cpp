// Picture rasters: flat shapes with anti-aliased edges, emoji glyphs and text through SDL_ttf,
// PNG files through SDL_image, and the placeholder for anything that cannot be drawn.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/render/render_internal.h"

namespace ph {

namespace {
// Keeping the folder in a function-local static means it exists on first use, even when another
// static's initialiser asks for it. setContentDir() writes through this reference and contentDir()
// hands it out.
std::string& contentDirRef() {
  static std::string dir;
  return dir;
}

}  // namespace

namespace fs = std::filesystem;

namespace render_detail {
// Tries the package's own fonts, then the known font folders, then a search below the system
// roots, and returns the first regular file found or "" when there is none.
std::string findFont(const std::string& contentDir, const std::vector<std::string>& names) {
  // A font the package ships wins over any of the system's, whatever its place in `names`.
  if (!contentDir.empty())
    for (const auto& name : names)
      if (std::string p = (fs::path(contentDir) / "fonts" / name).string(); files::kind(p) == files::Kind::File)
        return p;
  std::vector<fs::path> dirs;
  for (const char* d : {"/usr/share/fonts/truetype/noto", "/usr/share/fonts/truetype/quicksand",
                        "/usr/share/fonts/noto", "/usr/share/fonts/google-noto-emoji", "/usr/share/fonts/truetype",
                        "/usr/share/fonts", "/usr/local/share/fonts", "/system/fonts"})
    dirs.emplace_back(d);
  // HOME may be unset, in which case getenv gives null and the two per-user folders are left out.
  if (const char* home = std::getenv("HOME")) {
    dirs.push_back(fs::path(home) / ".local/share/fonts");
    dirs.push_back(fs::path(home) / ".fonts");
  }
  // Names are the outer loop, so a preferred name in a late folder beats a lesser name in an early
  // one: a Quicksand-Bold.ttf in ~/.fonts is chosen before a DejaVuSans.ttf in /usr/share/fonts.
  for (const auto& name : names)
    for (const auto& d : dirs)
      if (files::kind((d / name).string()) == files::Kind::File) return (d / name).string();
  // Last, a search below the system font folders (other distributions file fonts elsewhere).
  for (const char* root : {"/usr/share/fonts", "/usr/local/share/fonts"})
    if (std::string found = files::findBelow(root, names); !found.empty()) return found;
  return "";
}
}  // namespace render_detail

// Must run before the first call of emojiFontPath() or textFontPath(), because each of those keeps
// the path it finds first and does not notice a later folder.
void setContentDir(const std::string& dir) { contentDirRef() = dir; }
const std::string& contentDir() { return contentDirRef(); }

// The search runs once, on the first call, and its result is kept for the life of the process, an
// empty one too. A font installed later is not picked up.
std::string emojiFontPath() {
  static const std::string path = render_detail::findFont(contentDir(), {"NotoColorEmoji.ttf", "NotoColorEmoji-Regular.ttf"});
  return path;
}
std::string textFontPath() {
  static const std::string path =
      render_detail::findFont(contentDir(), {"Quicksand-Bold.ttf", "Quicksand-Medium.ttf", "Quicksand-Regular.ttf", "Quicksand[wght].ttf",
                "Comfortaa-Bold.ttf", "Comfortaa-Regular.ttf", "DejaVuSans.ttf"});
  return path;
}

namespace render_detail {

namespace {

// Clamping first keeps the rounded value within a byte; 0.5 gives 127.5, which rounds to 128.
std::uint8_t toByte(float v) { return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Signed distance to a box around the origin: negative inside, zero on the edge. With half (2, 1),
// the centre gives d = (-2, -1) and so -1, while the point (5, 5) gives d = (3, 4) and so 5.
float sdBox(glm::vec2 p, glm::vec2 half) {
  glm::vec2 d = glm::abs(p) - half;
  return glm::length(glm::max(d, 0.0f)) + std::min(std::max(d.x, d.y), 0.0f);
}
// Measures to a box that is smaller by r on each side, then moves the edge out by r, which rounds
// the corners. The clamp stops the inner box from getting a negative size when the radius exceeds
// the smaller half.
float sdRoundBox(glm::vec2 p, glm::vec2 half, float r) {
  r = std::clamp(r, 0.0f, std::min(half.x, half.y));
  return sdBox(p, half - r) - r;
}
float sdEllipse(glm::vec2 p, glm::vec2 half) {
  // Exact for a circle; a close bound for the mild ellipses of stretched circles.
  float m = std::min(half.x, half.y);
  return (glm::length(p / half) - 1.0f) * m;
}
// Smallest distance to an edge, negated when the point is inside by the even-odd rule. Distances
// stay squared until the single root at the end. Needs at least one point, as v[0] is read at
// once; the loop also closes the outline from the last point to the first.
float sdPolygon(glm::vec2 p, const std::vector<glm::vec2>& v) {
  float d = glm::dot(p - v[0], p - v[0]);
  bool inside = false;
  for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
    glm::vec2 e = v[j] - v[i], w = p - v[i];
    float len2 = glm::dot(e, e);
    // b runs from the nearest point of the edge to p; clamping the factor keeps that point between
    // the two ends. Two equal neighbouring points give len2 = 0, and the test avoids dividing by
    // it.
    glm::vec2 b = w - e * (len2 > 0 ? std::clamp(glm::dot(w, e) / len2, 0.0f, 1.0f) : 0.0f);
    d = std::min(d, glm::dot(b, b));
    // Flips `inside` for each edge crossed by a ray going right from p. The first half holds just
    // when the edge's ends lie on different sides of p.y, so the division after it cannot be by
    // zero.
    if ((v[i].y > p.y) != (v[j].y > p.y) && p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
      inside = !inside;
  }
  return (inside ? -1.0f : 1.0f) * std::sqrt(d);
}

// Fits the pixel size under the texture limit.
// Fits the pixel size under the texture limit. In double and clamped before any conversion, so a
// size or resolution that is huge or not a number gives a small sound picture, never an overflow.
glm::ivec2 pixelSizeFor(glm::vec2 world, float& ppu) {
  const double limit = 2048.0;
  auto sound = [](double v) { return std::isfinite(v) && v > 0 ? v : 1.0; };
  const double wx = std::min(sound(world.x), 1e30), wy = std::min(sound(world.y), 1e30);
  double q = std::min(sound(ppu), 1e30);
  // One factor scales both sides, so the proportions hold. A 10 x 5 picture at 1000 pixels a unit
  // would need 10000 pixels; q drops to 204.8 and the result is 2048 x 1024. The reduced value
  // goes back to the caller through `ppu`.
  const double big = std::max(wx, wy) * q;
  if (big > limit) q *= limit / big;
  ppu = float(q);
  // The 0.01 absorbs rounding noise, so a product of 64.001 gives 64 pixels and not 65. The result
  // is at least 1 and at most the limit.
  auto pixels = [&](double v) { return int(std::clamp(std::ceil(v * q - 0.01), 1.0, limit)); };
  return {pixels(wx), pixels(wy)};
}

// Copies a surface into tightly packed RGBA bytes; the caller still owns `s` and must free it. A
// null surface or a failed conversion gives an empty image, which callers treat as "cannot be
// drawn".
RgbaImage fromSurface(SDL_Surface* s) {
  RgbaImage img;
  if (!s) return img;
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  if (!c) return img;
  img.w = c->w;
  img.h = c->h;
  img.px.resize(std::size_t(img.w) * img.h * 4);
  SDL_LockSurface(c);
  // Copied row by row because a surface's pitch may be larger than four bytes times its width.
  for (int y = 0; y < img.h; ++y)
    std::memcpy(&img.px[std::size_t(y) * img.w * 4], static_cast<const std::uint8_t*>(c->pixels) + y * c->pitch, std::size_t(img.w) * 4);
  SDL_UnlockSurface(c);
  SDL_FreeSurface(c);
  return img;
}

// Guards everything in Sources. The functions outside this inner namespace take it, while glyph(),
// image() and warnOnce() expect it to be held already. It is recursive so that a thread holding it
// can enter another locking function without a deadlock.
std::recursive_mutex& cacheMutex() {
  static std::recursive_mutex m;
  return m;
}
struct Sources {
  std::map<std::string, RgbaImage> glyphs;  // by emoji text; empty image: the font lacks it
  std::map<std::string, RgbaImage> images;  // by path; empty image: cannot be read
  std::map<std::string, std::string> imageProblems;  // why an image could not be read
  std::map<int, TTF_Font*> textFonts;       // by pixel height
  TTF_Font* emojiFont = nullptr;
  // The font files, read once through the file layer; SDL_ttf reads them for as long as the fonts live.
  std::string emojiBytes, textBytes;
  // Set before the first attempt to open the emoji font, so a failure is logged once and not tried
  // again. resetCaches() leaves it as it is.
  bool emojiTried = false;
  std::set<std::string> warned;
};
Sources& sources() {
  static Sources s;
  return s;
}

// Starts SDL_ttf on first need. A failed start is tried again on the next call, but its error is
// logged a single time.
bool ttfReady() {
  if (TTF_WasInit()) return true;
  if (TTF_Init() != 0) {
    static bool said = false;
    if (!said) log::error(std::string("Render: text and emoji cannot be drawn: ") + TTF_GetError());
    said = true;
    return false;
  }
  return true;
}

// The insert succeeds just for a key not seen before, so a picture drawn each frame does not flood
// the log. resetCaches() forgets the keys, after which a warning can appear again.
void warnOnce(const std::string& key, const std::string& text) {
  if (sources().warned.insert(key).second) log::warning(text);
}

// Decodes UTF-8 into code points; invalid bytes become U+FFFD.
std::vector<std::uint32_t> codepoints(const std::string& s) {
  std::vector<std::uint32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the sequence length; 0 marks a byte that cannot start one.
    // Such a byte, or a sequence cut off by the end of the text, yields one U+FFFD and moves on by
    // a single byte.
    int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload and each further byte adds six bits. F0 9F 8D 8E
    // starts as 0, then becomes 0x1F, 0x7CD and finally 0x1F34E.
    std::uint32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += n;
  }
  return out;
}

// Opens the font file at `path` at `points`, reading it into `bytes` unless already there; null
// with SDL's error set when it cannot be read or opened.
TTF_Font* openFont(const std::string& path, std::string& bytes, int points) {
  if (bytes.empty() && !files::read(path, bytes)) {
    SDL_SetError("%s cannot be read", path.c_str());
    return nullptr;
  }
  // SDL reads from this memory without copying it, so `bytes` must stay unchanged and outlive the
  // font. That is why the callers pass strings held in Sources, and why all text sizes can share
  // one.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  // The 1 hands the stream to SDL_ttf, which closes it with the font or when opening fails.
  return rw ? TTF_OpenFontRW(rw, 1, points) : nullptr;
}

// Returns the picture of an emoji text, drawing it on first request. A failure is stored as an
// empty image, so it is not tried again until resetCaches(). The reference points into the map:
// later insertions leave it valid, resetCaches() does not.
const RgbaImage& glyph(const std::string& text) {
  Sources& S = sources();
  auto it = S.glyphs.find(text);
  if (it != S.glyphs.end()) return it->second;
  RgbaImage img;
  if (!S.emojiTried) {
    S.emojiTried = true;
    std::string path = emojiFontPath();
    if (path.empty())
      log::warning("Render: no colour emoji font found (fonts-noto-color-emoji); emoji draw as placeholders");
    else if (ttfReady() && !(S.emojiFont = openFont(path, S.emojiBytes, 109)))
      log::warning("Render: the emoji font cannot be opened: " + std::string(TTF_GetError()));
  }
  bool provided = S.emojiFont != nullptr;
  if (provided) {
    // Joiners, variation selectors and tag characters have no glyph of their own.
    for (std::uint32_t cp : codepoints(text)) {
      if (cp == 0x200D || (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xE0020 && cp <= 0xE007F)) continue;
      // One missing code point rejects the whole text, so the caller shows a placeholder in place
      // of a partly drawn emoji. For U+2764 U+FE0F just the first is looked up.
      if (!TTF_GlyphIsProvided32(S.emojiFont, cp)) provided = false;
    }
  }
  if (provided) {
    SDL_Surface* s = TTF_RenderUTF8_Blended(S.emojiFont, text.c_str(), SDL_Color{255, 255, 255, 255});
    RgbaImage raw = fromSurface(s);
    if (s) SDL_FreeSurface(s);
    if (!raw.empty()) {
      // Centre the glyph in a square, so an emoji picture is as wide as it is high.
      int side = std::max(raw.w, raw.h);
      img.w = img.h = side;
      img.px.assign(std::size_t(side) * side * 4, 0);
      // A 136 x 128 glyph gets side 136, ox 0 and oy 4; the rows around it stay transparent from
      // the zero fill above.
      int ox = (side - raw.w) / 2, oy = (side - raw.h) / 2;
      for (int y = 0; y < raw.h; ++y)
        std::memcpy(&img.px[(std::size_t(y + oy) * side + ox) * 4], &raw.px[std::size_t(y) * raw.w * 4], std::size_t(raw.w) * 4);
    }
  }
  return S.glyphs.emplace(text, std::move(img)).first->second;
}

bool isPng(const std::string& bytes) {
  static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return bytes.size() >= 8 && std::memcmp(bytes.data(), png, 8) == 0;
}

// Loads a PNG once per path and remembers failures together with their reason. `why` may be null;
// otherwise it receives the reason, or "" on success. As with glyph(), the reference lasts until
// resetCaches().
const RgbaImage& image(const std::string& path, std::string* why) {
  Sources& S = sources();
  auto it = S.images.find(path);
  if (it != S.images.end()) {
    if (why) *why = S.imageProblems[path];
    return it->second;
  }
  RgbaImage img;
  std::string problem, bytes;
  if (files::kind(path) != files::Kind::File) {
    problem = "not found";
  } else if (!files::read(path, bytes) || !isPng(bytes)) {
    problem = "is not a PNG file";
  } else {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    SDL_Surface* s = rw ? IMG_LoadTyped_RW(rw, 1, "PNG") : nullptr;
    img = fromSurface(s);
    if (s) SDL_FreeSurface(s);
    if (img.empty()) problem = std::string("cannot be decoded: ") + IMG_GetError();
  }
  if (why) *why = problem;
  // Stored beside the image, so a later cache hit can report the same reason without touching the
  // file.
  S.imageProblems[path] = problem;
  return S.images.emplace(path, std::move(img)).first->second;
}

}  // namespace

float quantisePpu(float ppu) {
  // Written as a negation so that a NaN is caught along with zero and negative values.
  if (!(ppu > 0)) return 1.0f;
  ppu = std::min(ppu, 65536.0f);  // far beyond any texture: keeps the steps (and cache keys) few
  // Steps of a quarter octave: at most 19% more pixels than wanted, and few texture variants.
  float k = std::ceil(std::log2(ppu) * 4.0f - 1e-4f);
  return std::exp2(k / 4.0f);
}

// Draws a magenta box with a solid border and cross over a faint interior. Sizes below 4 are
// raised to 4, so the result may be larger than asked.
RgbaImage placeholderImage(int w, int h) {
  RgbaImage img;
  img.w = std::max(w, 4);
  img.h = std::max(h, 4);
  img.px.resize(std::size_t(img.w) * img.h * 4);
  int border = std::max(2, std::min(img.w, img.h) / 12);
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) {
      bool edge = x < border || y < border || x >= img.w - border || y >= img.h - border;
      // The diagonals make the box readable as "missing" even when small.
      bool cross = std::abs(x * img.h - y * img.w) < border * std::max(img.w, img.h) / 2 ||
                   std::abs((img.w - 1 - x) * img.h - y * img.w) < border * std::max(img.w, img.h) / 2;
      std::uint8_t* p = &img.px[(std::size_t(y) * img.w + x) * 4];
      p[0] = 255;
      p[1] = 0;
      p[2] = 255;
      p[3] = edge || cross ? 255 : 64;
    }
  return img;
}

RgbaImage rasterShape(const Picture& pic, float ppu) {
  glm::vec2 world = pic.worldSize();
  return rasterShapeSized(pic, pixelSizeFor(world, ppu));
}

// Width and height are taken as given, so the pixels may be not square in world units;
// rasterShapePart() allows for that at the edges.
RgbaImage rasterShapeSized(const Picture& pic, glm::ivec2 n) {
  n = glm::clamp(n, glm::ivec2(1), glm::ivec2(2048));
  return rasterShapePart(pic, n, {0, 0}, n);
}

// Draws a window of a picture that is n pixels in all, with `at` as its top-left pixel. Pixel
// centres are computed from the full size, so parts drawn apart join without a seam. n has no
// upper limit here, unlike in rasterShapeSized(); just the part's pixels are allocated.
RgbaImage rasterShapePart(const Picture& pic, glm::ivec2 n, glm::ivec2 at, glm::ivec2 part) {
  glm::vec2 world = pic.worldSize();
  n = glm::max(n, glm::ivec2(1));
  // Order matters: with `at` inside the picture, n - at is at least 1, which makes the range for
  // `part` valid.
  at = glm::clamp(at, glm::ivec2(0), n - 1);
  part = glm::clamp(part, glm::ivec2(1), n - at);
  RgbaImage img;
  img.w = part.x;
  img.h = part.y;
  img.px.resize(std::size_t(part.x) * part.y * 4);
  glm::vec2 half = world * 0.5f;
  glm::vec2 cell = world / glm::vec2(n);  // world size of one pixel
  float pixel = std::max(cell.x, cell.y);
  // A fully transparent outline counts as none; otherwise it would cut a clear band out of the
  // fill.
  float ow = pic.outline.a > 0 ? std::max(pic.outlineWidth, 0.0f) : 0.0f;
  auto sd = [&](glm::vec2 p) {
    switch (pic.shape) {
      case ShapeKind::Rect: return sdBox(p, half);
      case ShapeKind::Rounded: return sdRoundBox(p, half, pic.radius);
      case ShapeKind::Circle: return sdEllipse(p, half);
      case ShapeKind::Polygon: return sdPolygon(p, pic.points);
    }
    return 1.0f;
  };
  // A pixel whose centre lies farther than half a pixel step inside the outline's inner edge, or
  // outside the shape, takes the same bytes as its neighbours: only the edges need the slope.
  const float sure = 0.5f * glm::length(cell) * 1.01f;
  auto bytesOf = [](const glm::vec4& c, float alpha, std::uint8_t* o) {
    o[0] = toByte(c.r);
    o[1] = toByte(c.g);
    o[2] = toByte(c.b);
    o[3] = toByte(c.a * alpha);
  };
  std::uint8_t inside[4], outside[4];
  // Uses the same mix as the edge pixels below, with the factors they reach at either end, so the
  // shortcut gives the same bytes as the full calculation.
  bytesOf(ow > 0 ? glm::mix(pic.outline, pic.fill, 1.0f) : glm::vec4(pic.fill), 1.0f, inside);
  // Outside pixels keep the edge's colour at alpha 0, so blending with a neighbour there brings in
  // no foreign colour.
  bytesOf(ow > 0 ? glm::mix(pic.outline, pic.fill, 0.0f) : glm::vec4(pic.fill), 0.0f, outside);
  for (int y = 0; y < part.y; ++y)
    for (int x = 0; x < part.x; ++x) {
      // Rows run downwards while world y runs up. With a height of 2 over 4 rows, row 0 is centred
      // at y = 0.75 and row 3 at -0.75.
      glm::vec2 p(-half.x + (at.x + x + 0.5f) * cell.x, half.y - (at.y + y + 0.5f) * cell.y);
      const float d = sd(p);
      std::uint8_t* o = &img.px[(std::size_t(y) * part.x + x) * 4];
      if (d + ow < -sure || d > sure) {
        std::memcpy(o, d > sure ? outside : inside, 4);
        continue;
      }
      // World units a pixel step moves the distance: pixels need not be square (a picture made
      // for a stretched sprite), and the edge should be one pixel soft either way.
      float step = glm::length(glm::vec2(sd(p + glm::vec2(cell.x, 0)) - d, sd(p - glm::vec2(0, cell.y)) - d));
      // Where the distance hardly changes, as around the middle of a thin shape, the slope nears
      // zero and would blow up the division. The negated test also catches a NaN.
      if (!(step > pixel * 0.05f)) step = pixel;
      // Half covered on the edge itself, full half a step inside, and nothing half a step outside.
      float cover = std::clamp(0.5f - d / step, 0.0f, 1.0f);
      glm::vec4 c = pic.fill;
      if (ow > 0) {
        // The same ramp moved inwards by the outline's width, so the outline lies within the shape
        // and does not make the picture larger.
        float inner = std::clamp(0.5f - (d + ow) / step, 0.0f, 1.0f);
        c = glm::mix(pic.outline, pic.fill, inner);
      }
      bytesOf(c, cover, o);
    }
  return img;
}

// Averages the block of source pixels under each target pixel. It does not enlarge: a side asked
// for above the source's keeps the source's size, so 100 x 50 asked as 50 x 80 gives 50 x 50.
// Callers that need an exact size use resample().
RgbaImage shrink(const RgbaImage& src, int w, int h) {
  if (src.empty() || w <= 0 || h <= 0 || (w >= src.w && h >= src.h)) return src;
  w = std::min(w, src.w);
  h = std::min(h, src.h);
  RgbaImage out;
  out.w = w;
  out.h = h;
  out.px.resize(std::size_t(w) * h * 4);
  const float sx = float(src.w) / w, sy = float(src.h) / h;
  for (int y = 0; y < h; ++y) {
    // Five rows shrunk to two have sy = 2.5 and split into rows 0 to 1 and 2 to 4. The max keeps
    // at least one row in each block.
    int y0 = int(y * sy), y1 = std::max(y0 + 1, int((y + 1) * sy));
    for (int x = 0; x < w; ++x) {
      int x0 = int(x * sx), x1 = std::max(x0 + 1, int((x + 1) * sx));
      // Averaged with alpha weights, so transparent pixels leave no dark fringe.
      double r = 0, g = 0, b = 0, a = 0;
      int count = 0;
      for (int yy = y0; yy < y1 && yy < src.h; ++yy)
        for (int xx = x0; xx < x1 && xx < src.w; ++xx) {
          const std::uint8_t* p = &src.px[(std::size_t(yy) * src.w + xx) * 4];
          double al = p[3];
          r += p[0] * al;
          g += p[1] * al;
          b += p[2] * al;
          a += al;
          ++count;
        }
      std::uint8_t* o = &out.px[(std::size_t(y) * w + x) * 4];
      if (a > 0) {
        o[0] = std::uint8_t(std::lround(r / a));
        o[1] = std::uint8_t(std::lround(g / a));
        o[2] = std::uint8_t(std::lround(b / a));
      }
      // Alpha is a plain mean over the block, while colour is weighted by it. One opaque red and
      // one clear pixel give full red at alpha 128, not a darker red.
      o[3] = std::uint8_t(std::lround(a / std::max(count, 1)));
    }
  }
  return out;
}

std::string imageProblem(const std::string& path) {
  std::lock_guard<std::recursive_mutex> lock(cacheMutex());
  std::string why;
  image(path, &why);
  return why;
}

bool emojiAvailable(const std::string& text) {
  std::lock_guard<std::recursive_mutex> lock(cacheMutex());
  return !glyph(text).empty();
}

// Gives exactly w x h, unless the source is empty or a side is not positive, when the source comes
// back unchanged. If one side grows and the other shrinks, the bilinear path handles both.
RgbaImage resample(const RgbaImage& src, int w, int h) {
  if (src.empty() || w <= 0 || h <= 0 || (w == src.w && h == src.h)) return src;
  if (w <= src.w && h <= src.h) return shrink(src, w, h);
  // Bilinear, with alpha weights like shrink(), for the rare picture drawn above its own size.
  RgbaImage out;
  out.w = w;
  out.h = h;
  out.px.resize(std::size_t(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Maps pixel centres to pixel centres. Going from 2 to 4 pixels, x = 0 gives -0.25, clamped
      // to 0, and x = 1 gives 0.25, a quarter of the way to the second source pixel.
      float fx = std::clamp((x + 0.5f) * src.w / w - 0.5f, 0.0f, float(src.w - 1));
      float fy = std::clamp((y + 0.5f) * src.h / h - 0.5f, 0.0f, float(src.h - 1));
      int x0 = int(fx), y0 = int(fy), x1 = std::min(x0 + 1, src.w - 1), y1 = std::min(y0 + 1, src.h - 1);
      float tx = fx - x0, ty = fy - y0;
      float acc[4] = {0, 0, 0, 0};
      const int xs[2] = {x0, x1}, ys[2] = {y0, y1};
      const float wx[2] = {1 - tx, tx}, wy[2] = {1 - ty, ty};
      for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
          const std::uint8_t* p = &src.px[(std::size_t(ys[j]) * src.w + xs[i]) * 4];
          float wgt = wx[i] * wy[j], a = p[3] * wgt;
          acc[0] += p[0] * a;
          acc[1] += p[1] * a;
          acc[2] += p[2] * a;
          acc[3] += a;
        }
      std::uint8_t* o = &out.px[(std::size_t(y) * w + x) * 4];
      if (acc[3] > 0)
        for (int c = 0; c < 3; ++c) o[c] = std::uint8_t(std::clamp(std::lround(acc[c] / acc[3]), 0L, 255L));
      o[3] = std::uint8_t(std::clamp(std::lround(acc[3]), 0L, 255L));
    }
  return out;
}

RgbaImage pictureImageSized(const Picture& p, glm::ivec2 n, bool& placeholder) {
  n = glm::clamp(n, glm::ivec2(1), glm::ivec2(2048));
  // A sound shape is drawn directly at the target size, so its edges stay sharp when stretched. A
  // faulty one goes the longer way below, where pictureImage() supplies the placeholder.
  if (p.kind == Picture::Kind::Shape && p.problem().empty()) {
    placeholder = false;
    return rasterShapeSized(p, n);
  }
  glm::vec2 ws = p.worldSize();
  // The larger ratio is used so that neither side is made with too few pixels: a 2 x 1 picture for
  // 200 x 300 pixels asks for 300 a unit. The tiny minimum prevents a division by zero.
  float ppu = std::max(float(n.x) / std::max(ws.x, 1e-6f), float(n.y) / std::max(ws.y, 1e-6f));
  return resample(pictureImage(p, ppu, placeholder), n.x, n.y);
}

// Reads and caches the whole image on first use; gives 0 x 0 when it cannot be read.
glm::ivec2 imagePixelSize(const std::string& path) {
  std::lock_guard<std::recursive_mutex> lock(cacheMutex());
  const RgbaImage& img = image(path, nullptr);
  return {img.w, img.h};
}

// Makes the pixels of any kind of picture. An empty picture gives an empty image and is not a
// placeholder. Emoji and images are not enlarged, so the result can be smaller than `ppu` asks
// for; pictureImageSized() stretches it afterwards.
RgbaImage pictureImage(const Picture& p, float ppu, bool& placeholder) {
  std::lock_guard<std::recursive_mutex> lock(cacheMutex());
  placeholder = false;
  if (p.empty()) return {};
  auto stand_in = [&](const std::string& why) {
    placeholder = true;
    warnOnce(p.key(), "Render: picture " + p.key() + " " + why + "; drawn as a placeholder");
    glm::vec2 ws = p.worldSize();
    // A size that is zero, negative or NaN falls back to one unit square, so the placeholder can
    // still be seen.
    if (!(ws.x > 0) || !(ws.y > 0)) ws = {1, 1};
    // A copy, because pixelSizeFor() writes the reduced resolution back into its argument.
    float q = ppu;
    glm::ivec2 n = pixelSizeFor(ws, q);
    return placeholderImage(n.x, n.y);
  };
  if (std::string why = p.problem(); !why.empty()) return stand_in("cannot be drawn (" + why + ")");
  switch (p.kind) {
    case Picture::Kind::None: return {};
    case Picture::Kind::Shape: return rasterShape(p, ppu);
    case Picture::Kind::Emoji: {
      const RgbaImage& g = glyph(p.emoji);
      if (g.empty()) return stand_in("has a glyph the emoji font lacks");
      float q = ppu;
      glm::ivec2 n = pixelSizeFor(p.worldSize(), q);
      return shrink(g, n.x, n.y);
    }
    case Picture::Kind::Image: {
      std::string why;
      const std::string& path = p.imagePath.empty() ? p.image : p.imagePath;
      const RgbaImage& src = image(path, &why);
      if (src.empty()) return stand_in("(" + p.image + ") " + why);
      float q = ppu;
      glm::ivec2 n = pixelSizeFor(p.worldSize(), q);
      return shrink(src, n.x, n.y);
    }
  }
  return {};
}

RgbaImage textImage(const std::string& text, int pixelHeight) {
  std::lock_guard<std::recursive_mutex> lock(cacheMutex());
  if (text.empty() || pixelHeight <= 0 || !ttfReady()) return {};
  Sources& S = sources();
  // The clamp also bounds the number of fonts kept open, since each height gets its own and
  // resetCaches() does not close them.
  pixelHeight = std::clamp(pixelHeight, 4, 512);
  // A reference to the map's slot, so the font opened below is stored at once. After a failure the
  // slot stays null and the next call tries again, with no second warning.
  TTF_Font*& font = S.textFonts[pixelHeight];
  if (!font) {
    std::string path = textFontPath();
    if (path.empty()) {
      warnOnce("font:text", "Render: no text font found (fonts-quicksand); text is not drawn");
      return {};
    }
    font = openFont(path, S.textBytes, pixelHeight);
    if (!font) {
      warnOnce("font:text", "Render: the text font cannot be opened: " + std::string(TTF_GetError()));
      return {};
    }
  }
  SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
  RgbaImage img = fromSurface(s);
  if (s) SDL_FreeSurface(s);
  return img;
}

// Drops decoded pictures and remembered failures, so changed files are read anew. The open fonts
// and their bytes stay, as the fonts still read from those bytes. The lock keeps this from
// happening while another thread uses a reference into the maps.
void resetCaches() {
  std::lock_guard<std::recursive_mutex> lock(cacheMutex());
  Sources& S = sources();
  S.glyphs.clear();
  S.images.clear();
  S.imageProblems.clear();
  S.warned.clear();
}

}  // namespace render_detail
}  // namespace ph
