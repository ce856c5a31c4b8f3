// The renderer: SDL_Renderer with textured triangles, so rotation about any axis and non-uniform
// scale come out exact under the orthographic camera. The picture of the last frame is kept (the
// target's own pixels, or a texture where the screen's are not kept), and each frame draws again
// only the boxes of the screen where something in the scene or the overlay changed.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include <SDL.h>
#include <SDL_image.h>

#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/render/render.h"
#include "platform/render/render_internal.h"

namespace ph {

using namespace render_detail;

namespace {
struct OverlayPass {
  std::string name;
  int order = 0;
  std::function<void(Renderer&)> draw;
};
std::vector<OverlayPass>& overlays() {
  static std::vector<OverlayPass> passes;
  return passes;
}

// SDL's software triangles go wrong far beyond the screen (it works in fixed point): a quad that
// reaches farther than this many pixels outside is cut to the screen first.
constexpr float kScreenBand = 16384.0f;
// The largest picture made at exactly its pixel size; larger ones are stretched textures.
constexpr float kMaxExactPixels = 2048.0f;
// Larger shapes are made only in the part that shows, up to this size in all.
constexpr float kMaxPartPixels = 32768.0f;
// Lines and UI rectangles beyond this are not drawn (a huge size or a camera zoomed in to nothing).
constexpr float kScreenReach = float(1 << 20);

bool finite(glm::vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }
bool withinReach(glm::vec2 p) { return finite(p) && std::abs(p.x) <= kScreenReach && std::abs(p.y) <= kScreenReach; }

// The part of the screen rectangle lo..hi that a quad (a parallelogram: corners bottom-left,
// bottom-right, top-right, top-left) covers, with the texture coordinates there. The screen's
// corners are cut by the quad's edges, not the other way round, so the points handed to SDL stay
// on the screen however far out the corners are.
struct ScreenVertex {
  glm::dvec2 at, uv;
};
std::vector<ScreenVertex> coveredPart(const glm::vec2 (&c)[4], glm::dvec2 lo, glm::dvec2 hi) {
  auto cross = [](glm::dvec2 a, glm::dvec2 b) { return a.x * b.y - a.y * b.x; };
  const glm::dvec2 c0(c[0]), e1 = glm::dvec2(c[1]) - c0, e2 = glm::dvec2(c[3]) - c0;
  const double det = cross(e1, e2);
  if (!(std::abs(det) > 0) || !std::isfinite(det)) return {};
  std::vector<glm::dvec2> poly = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
  for (int i = 0; i < 4 && poly.size() >= 3; ++i) {
    const glm::dvec2 a(c[i]), edge = glm::dvec2(c[(i + 1) % 4]) - a;
    auto side = [&](glm::dvec2 p) { return cross(edge, p - a) * (det > 0 ? 1.0 : -1.0); };
    std::vector<glm::dvec2> out;
    for (std::size_t k = 0; k < poly.size(); ++k) {
      const glm::dvec2 p = poly[k], q = poly[(k + 1) % poly.size()];
      const double dp = side(p), dq = side(q);
      if (dp >= 0) out.push_back(p);
      if ((dp >= 0) != (dq >= 0)) out.push_back(p + (q - p) * (dp / (dp - dq)));
    }
    poly = std::move(out);
  }
  std::vector<ScreenVertex> result;
  if (poly.size() < 3) return result;
  for (glm::dvec2 p : poly) {
    const glm::dvec2 d = p - c0;
    const double s = std::clamp(cross(d, e2) / det, 0.0, 1.0), t = std::clamp(cross(e1, d) / det, 0.0, 1.0);
    result.push_back({p, {s, 1.0 - t}});
  }
  // Zoomed in so far that the screen sees less than a texel, the texture coordinates may round to
  // one point, which SDL does not fill: they are spread over a small part of that texel instead.
  constexpr double kMinSpread = 1e-4;
  for (int k = 0; k < 2; ++k) {
    double uLo = 1, uHi = 0, pLo = hi[k], pHi = lo[k];
    for (const ScreenVertex& v : result) {
      uLo = std::min(uLo, v.uv[k]), uHi = std::max(uHi, v.uv[k]);
      pLo = std::min(pLo, v.at[k]), pHi = std::max(pHi, v.at[k]);
    }
    if (uHi - uLo >= kMinSpread || !(pHi > pLo)) continue;
    const double mid = std::clamp((uLo + uHi) * 0.5, kMinSpread, 1.0 - kMinSpread);
    for (ScreenVertex& v : result) v.uv[k] = mid + ((v.at[k] - pLo) / (pHi - pLo) - 0.5) * kMinSpread;
  }
  return result;
}

// A pixel count for a size in pixels, clamped before the conversion (not a number gives `lo`).
int pixelCount(float v, int lo, int hi) {
  if (!(v >= float(lo))) return lo;
  if (!(v <= float(hi))) return hi;
  return int(std::lround(v));
}

SDL_Color toSdl(const Color& c) {
  auto b = [](float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

const Picture& particleDefault() {
  static const Picture dot = Picture::ofShape(ShapeKind::Circle, {1, 1}, {1, 1, 1, 1});
  return dot;
}
}  // namespace

void setOverlayPass(const std::string& name, int order, std::function<void(Renderer&)> pass) {
  auto& list = overlays();
  std::erase_if(list, [&](const OverlayPass& p) { return p.name == name; });
  if (!pass) return;
  auto at = std::upper_bound(list.begin(), list.end(), order, [](int o, const OverlayPass& p) { return o < p.order; });
  list.insert(at, OverlayPass{name, order, std::move(pass)});
}

void setOverlayPass(std::function<void(Renderer&)> pass) { setOverlayPass("ui", 0, std::move(pass)); }

struct Renderer::Impl {
  SDL_Renderer* r = nullptr;
  SDL_Surface* surface = nullptr;  // the offscreen target; null for a window
  SDL_Window* window = nullptr;    // not owned
  int w = 0, h = 0;
  bool software = false;  // SDL's software renderer: rectangles go as copies
  // Where the last frame's picture stays: in the target's own pixels (an offscreen picture, or a
  // window of SDL's software renderer, whose pixels SDL keeps between shows), in a texture of our
  // own copied to the screen at each show (a graphics device, whose screen is lost at each show),
  // or nowhere (no such texture could be made): then every frame is drawn whole.
  enum class Keep { Pixels, Texture, Nothing };
  Keep keep = Keep::Pixels;
  SDL_Texture* frameTex = nullptr;
  int frameW = 0, frameH = 0;
  // What the kept picture shows: the view and every entry drawn, so the next frame can tell
  // which boxes changed.
  bool frameValid = false;
  std::uint64_t frameView = 0;
  std::vector<FrameEntry> frameEntries;
  std::vector<PixelBox> redrawn;  // the boxes the last frame drew
  long drawn = 0, reused = 0;
  // Texture formats: the target's own channel order, so SDL copies and blends through its fast
  // paths instead of converting every pixel.
  Uint32 texFormat = SDL_PIXELFORMAT_RGBA32;

  // While the overlay passes run, their calls are kept here: drawn where the frame changed, and
  // compared with the last frame's like the scene's drawables.
  struct OverlayCall {
    enum class Kind { Picture, Text, Fill } kind = Kind::Fill;
    Picture picture;
    ScreenRect rect;
    Color color{1, 1, 1, 1};
    float rotation = 0;
    std::string text;
    float sizePx = 0;
    bool centred = true;
  };
  bool recording = false;
  std::vector<OverlayCall> calls;
  bool replaying = false;  // drawing the kept calls inside the changed boxes
  // A screen call made outside a frame's passes leaves pixels the kept frame does not list.
  void drawnOutsideFrame() {
    if (!replaying) frameValid = false;
  }

  struct Tex {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    bool opaque = false;  // no pixel lets anything through: copied without blending when untinted
    long used = 0;  // the frame that last drew it
  };
  std::unordered_map<std::string, Tex> textures;  // picture key + "#" + pixels per unit
  std::unordered_map<std::string, Tex> texts;     // text + "#" + pixel height
  struct Last {
    std::uint32_t generation = 0;
    Picture picture;
    float ppu = 0;
    Tex tex;
    long used = 0;
  };
  std::unordered_map<std::uint32_t, Last> lastByDrawable;  // by object slot: skips the key lookup
  struct Part {
    Tex tex;
    glm::ivec2 at{0};  // its place in the whole shape's pixels
    long used = 0;     // the frame that last drew it
  };
  std::unordered_map<std::string, Part> parts;  // of shapes too large to be made whole
  long frameNo = 0;

  // The batch being built: consecutive triangles with one texture go out in one call.
  SDL_Texture* batchTex = nullptr;
  std::vector<SDL_Vertex> verts;
  std::vector<int> indices;

  // The view of the frame being drawn.
  glm::mat4 worldToCamera{1.0f};
  float halfW = 1, halfH = 1;
  float pxPerUnit = 1;

  ~Impl() {
    for (auto& [k, t] : textures) SDL_DestroyTexture(t.tex);
    for (auto& [k, t] : texts) SDL_DestroyTexture(t.tex);
    dropParts();
    if (frameTex) SDL_DestroyTexture(frameTex);
    if (r) SDL_DestroyRenderer(r);
    if (surface) SDL_FreeSurface(surface);
  }

  void learnKind() {
    SDL_RendererInfo info{};
    software = r && SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  }

  void refreshSize() {
    if (surface) {
      w = surface->w;
      h = surface->h;
    } else if (r) {
      SDL_GetRendererOutputSize(r, &w, &h);
    }
  }

  // The channel order of the target's pixels with an alpha channel added, when it has four bytes
  // a pixel; RGBA otherwise.
  void learnFormat(Uint32 targetFormat) {
    int bpp = 0;
    Uint32 rm = 0, gm = 0, bm = 0, am = 0;
    if (SDL_BYTESPERPIXEL(targetFormat) != 4 || !SDL_PixelFormatEnumToMasks(targetFormat, &bpp, &rm, &gm, &bm, &am)) return;
    const Uint32 withAlpha = SDL_MasksToPixelFormatEnum(32, rm, gm, bm, ~(rm | gm | bm));
    if (withAlpha != SDL_PIXELFORMAT_UNKNOWN) texFormat = withAlpha;
  }

  Tex upload(const RgbaImage& img) {
    Tex t;
    if (img.empty()) return t;
    t.tex = SDL_CreateTexture(r, texFormat, SDL_TEXTUREACCESS_STATIC, img.w, img.h);
    if (!t.tex) {
      log::error(std::string("Render: a texture cannot be made: ") + SDL_GetError());
      return t;
    }
    if (texFormat == SDL_PIXELFORMAT_RGBA32) {
      SDL_UpdateTexture(t.tex, nullptr, img.px.data(), img.w * 4);
    } else {
      std::vector<std::uint8_t> converted(img.px.size());
      SDL_ConvertPixels(img.w, img.h, SDL_PIXELFORMAT_RGBA32, img.px.data(), img.w * 4, texFormat, converted.data(), img.w * 4);
      SDL_UpdateTexture(t.tex, nullptr, converted.data(), img.w * 4);
    }
    SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
    t.opaque = true;
    for (std::size_t i = 3; i < img.px.size() && t.opaque; i += 4) t.opaque = img.px[i] == 255;
    t.w = img.w;
    t.h = img.h;
    return t;
  }

  Tex pictureTexture(const Picture& p, float ppu) {
    const float q = quantisePpu(ppu);
    return cachedTexture(p.key() + "#" + std::to_string(q),
                         [&](bool& placeholder) { return pictureImage(p, q, placeholder); });
  }

  // A picture's texture by its key, made (and counted as used) on first sight.
  template <class Make>
  Tex cachedTexture(std::string key, Make make) {
    auto it = textures.find(key);
    if (it != textures.end()) {
      it->second.used = frameNo;
      return it->second;
    }
    makeRoom();
    bool placeholder = false;
    Tex t = upload(make(placeholder));
    t.used = frameNo;
    textures.emplace(std::move(key), t);
    return t;
  }

  void makeRoom() {
    if (textures.size() < 4096) return;
    // Something makes new pictures every frame (a sliced size under a tween, say): start over
    // rather than grow without end. What is still drawn is made again.
    for (auto& [k, t] : textures) SDL_DestroyTexture(t.tex);
    textures.clear();
    lastByDrawable.clear();
  }

  // Pictures made at exact sizes come and go with every scale change (a pulsing button), so once
  // there are many, those not drawn in the last two drawn frames are dropped. Counted in frames
  // that drew something, so a still scene keeps its pictures.
  void evictUnused() {
    ++frameNo;
    if (textures.size() < 512) return;
    std::unordered_map<SDL_Texture*, bool> keep;
    for (const auto& [slot, last] : lastByDrawable)
      if (last.used >= frameNo - 2) keep[last.tex.tex] = true;
    for (auto it = textures.begin(); it != textures.end();) {
      if (it->second.used < frameNo - 2 && !keep.count(it->second.tex)) {
        SDL_DestroyTexture(it->second.tex);
        it = textures.erase(it);
      } else {
        ++it;
      }
    }
    std::unordered_map<SDL_Texture*, bool> alive;
    for (const auto& [k, t] : textures) alive[t.tex] = true;
    std::erase_if(lastByDrawable, [&](const auto& e) { return !alive.count(e.second.tex.tex); });
  }

  Tex sizedTexture(const Picture& p, glm::ivec2 n) {
    return cachedTexture(p.key() + "#" + std::to_string(n.x) + "x" + std::to_string(n.y),
                         [&](bool& placeholder) { return pictureImageSized(p, n, placeholder); });
  }

  // The per-drawable shortcut: an unchanged picture at the same resolution needs no key.
  // `q` is the quantised pixels a unit, or (software, exact size) -(w * 4096 + h).
  Tex drawableTexture(const Drawable* d, const Picture& p, float ppu, glm::ivec2 exact = {0, 0}) {
    const bool sized = exact.x > 0;
    const float q = sized ? -float(exact.x * 4096 + exact.y) : quantisePpu(ppu);
    if (d) {
      auto found = lastByDrawable.find(d->slot());
      if (found != lastByDrawable.end()) {
        Last& last = found->second;
        if (last.tex.tex && last.generation == d->generation() && last.ppu == q && last.picture == p) {
          last.used = frameNo;
          return last.tex;
        }
      }
    }
    // Either may empty the table, so the entry is looked up again below.
    Tex t = sized ? sizedTexture(p, exact) : pictureTexture(p, q);
    if (d) lastByDrawable[d->slot()] = Last{d->generation(), p, q, t, frameNo};
    return t;
  }

  // Draws a picture on a screen quad (corners bottom-left, bottom-right, top-right, top-left).
  // SDL's software renderer fills blended triangles through its slow general path, so there an
  // upright or turned rectangle is drawn as a copy of a picture made at exactly its pixel size:
  // unscaled copies and turns use SDL's fast blitters, and the picture keeps its own edges.
  // Corners that are not numbers, or all beyond one edge of the screen, skip the picture.
  void picture(const Drawable* d, const Picture& p, const glm::vec2 (&c)[4], float ppu, SDL_Color color) {
    if (!std::all_of(std::begin(c), std::end(c), [](glm::vec2 q) { return finite(q); })) return;
    for (int axis = 0; axis < 2; ++axis) {
      const float size = axis == 0 ? float(w) : float(h);
      if (std::all_of(std::begin(c), std::end(c), [&](glm::vec2 q) { return q[axis] < 0; })) return;
      if (std::all_of(std::begin(c), std::end(c), [&](glm::vec2 q) { return q[axis] > size; })) return;
    }
    if (software) {
      glm::vec2 e1 = c[1] - c[0], e2 = c[3] - c[0];
      float l1 = glm::length(e1), l2 = glm::length(e2);
      bool rect = l1 >= 1.0f && l2 >= 1.0f && l1 <= kMaxExactPixels && l2 <= kMaxExactPixels &&
                  std::abs(glm::dot(e1, e2)) <= 1e-3f * l1 * l2;  // not sheared
      // A mirrored picture (a negative scale) is a flipped copy turned the other way round.
      const bool mirrored = e1.x * e2.y - e1.y * e2.x > 0;
      if (mirrored) e1 = -e1;
      // A shape too large to be made whole (a wall many screens wide), upright: only the part
      // of it on the screen is made, in tiles of whole steps so that a small pan reuses it.
      if (!rect && p.kind == Picture::Kind::Shape && !mirrored && l1 <= kMaxPartPixels && l2 <= kMaxPartPixels &&
          l1 >= 1.0f && l2 >= 1.0f && std::abs(e1.y) < 0.02f * l1 && std::abs(glm::dot(e1, e2)) <= 1e-3f * l1 * l2) {
        shapePart(p, (c[0] + c[2]) * 0.5f, glm::ivec2(int(std::lround(l1)), int(std::lround(l2))), color);
        return;
      }
      if (rect) {
        glm::ivec2 n(int(std::lround(l1)), int(std::lround(l2)));
        Tex t = drawableTexture(d, p, 0, n);
        if (!t.tex) return;
        flush();
        batchTex = nullptr;
        SDL_SetTextureColorMod(t.tex, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(t.tex, color.a);
        glm::vec2 mid = (c[0] + c[2]) * 0.5f;
        double angle = std::atan2(double(e1.y), double(e1.x)) * 180.0 / 3.14159265358979323846;
        if (std::abs(e1.y) < 0.02f * l1 && !mirrored) {
          SDL_Rect dst{int(std::lround(mid.x - n.x * 0.5f)), int(std::lround(mid.y - n.y * 0.5f)), n.x, n.y};
          // An opaque picture drawn upright and untinted in alpha covers what is under it: a copy.
          const bool solid = t.opaque && color.a == 255;
          if (solid) SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_NONE);
          SDL_RenderCopy(r, t.tex, nullptr, &dst);
          if (solid) SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
        } else {
          SDL_FRect dst{mid.x - n.x * 0.5f, mid.y - n.y * 0.5f, float(n.x), float(n.y)};
          SDL_RenderCopyExF(r, t.tex, nullptr, &dst, angle, nullptr, mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
        }
        SDL_SetTextureColorMod(t.tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(t.tex, 255);
        return;
      }
    }
    Tex t = drawableTexture(d, p, ppu);
    if (t.tex) quad(t.tex, c, color);
  }

  // The visible part of a shape made at `n` pixels centred on `mid`, copied unscaled. The part
  // made is the screen's, in whole tiles, so every box drawn and a small pan use the same one;
  // one part is kept for each shape and size while frames draw it.
  void shapePart(const Picture& p, glm::vec2 mid, glm::ivec2 n, SDL_Color color) {
    const glm::ivec2 origin(int(std::lround(mid.x - n.x * 0.5f)), int(std::lround(mid.y - n.y * 0.5f)));
    const glm::ivec2 lo = glm::max(-origin, glm::ivec2(0)), hi = glm::min(glm::ivec2(w, h) - origin, n);
    if (lo.x >= hi.x || lo.y >= hi.y) return;
    const std::string key = p.key() + "#" + std::to_string(n.x) + "x" + std::to_string(n.y);
    auto found = parts.find(key);
    if (found == parts.end() || glm::any(glm::lessThan(lo, found->second.at)) ||
        glm::any(glm::greaterThan(hi, found->second.at + glm::ivec2(found->second.tex.w, found->second.tex.h)))) {
      if (found != parts.end()) {
        SDL_DestroyTexture(found->second.tex.tex);
        parts.erase(found);
      }
      // Sizes that keep changing (a zoom) leave parts no frame draws any more: those go.
      if (parts.size() >= 8)
        std::erase_if(parts, [&](auto& e) {
          if (e.second.used >= frameNo - 1) return false;
          SDL_DestroyTexture(e.second.tex.tex);
          return true;
        });
      constexpr int kTile = 256;
      const glm::ivec2 at = lo / kTile * kTile;
      const glm::ivec2 size = glm::min((hi + kTile - 1) / kTile * kTile, n) - at;
      found = parts.emplace(key, Part{upload(rasterShapePart(p, n, at, size)), at}).first;
    }
    Part& part = found->second;
    part.used = frameNo;
    if (!part.tex.tex) return;
    flush();
    batchTex = nullptr;
    const SDL_Rect src{lo.x - part.at.x, lo.y - part.at.y, hi.x - lo.x, hi.y - lo.y};
    const SDL_Rect dst{origin.x + lo.x, origin.y + lo.y, src.w, src.h};
    SDL_Texture* tex = part.tex.tex;
    SDL_SetTextureColorMod(tex, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(tex, color.a);
    const bool solid = part.tex.opaque && color.a == 255;
    if (solid) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(r, tex, &src, &dst);
    if (solid) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
  }

  void dropParts() {
    for (auto& [k, part] : parts) SDL_DestroyTexture(part.tex.tex);
    parts.clear();
  }

  Tex textTexture(const std::string& text, int px) {
    if (texts.size() > 512) {
      for (auto& [k, t] : texts) SDL_DestroyTexture(t.tex);
      texts.clear();
    }
    std::string key = text + "#" + std::to_string(px);
    auto it = texts.find(key);
    if (it != texts.end()) return it->second;
    Tex t = upload(textImage(text, px));
    texts.emplace(std::move(key), t);
    return t;
  }

  void flush() {
    if (!verts.empty())
      SDL_RenderGeometry(r, batchTex, verts.data(), int(verts.size()), indices.data(), int(indices.size()));
    verts.clear();
    indices.clear();
  }

  // SDL's software triangles crash on a texture drawn larger than its pixels over an upright
  // rectangle that hangs off the screen (a wide room's background seen from near its end). Such a
  // rectangle is copied instead: the part of the texture that shows, to where it shows.
  bool magnifiedRect(SDL_Texture* tex, const glm::vec2 (&c)[4], SDL_Color color) {
    constexpr float kEps = 1e-3f;
    const float x0 = c[0].x, x1 = c[1].x, y0 = c[3].y, y1 = c[0].y;
    if (std::abs(c[3].x - x0) > kEps || std::abs(c[2].x - x1) > kEps || std::abs(c[1].y - y1) > kEps ||
        std::abs(c[2].y - y0) > kEps || !(x1 > x0) || !(y1 > y0))
      return false;
    int tw = 0, th = 0;
    if (SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0 || tw <= 0 || th <= 0) return false;
    if (x1 - x0 <= float(tw) * 1.01f && y1 - y0 <= float(th) * 1.01f) return false;
    // The texels under the screen, whole ones, and the screen rectangle they cover exactly.
    const double sx = double(tw) / (x1 - x0), sy = double(th) / (y1 - y0);
    const int u0 = std::clamp(int(std::floor((std::max(0.0f, x0) - x0) * sx)), 0, tw);
    const int u1 = std::clamp(int(std::ceil((std::min(float(w), x1) - x0) * sx)), 0, tw);
    const int v0 = std::clamp(int(std::floor((std::max(0.0f, y0) - y0) * sy)), 0, th);
    const int v1 = std::clamp(int(std::ceil((std::min(float(h), y1) - y0) * sy)), 0, th);
    flush();
    batchTex = nullptr;
    if (u1 <= u0 || v1 <= v0) return true;  // wholly off the screen
    const SDL_Rect src{u0, v0, u1 - u0, v1 - v0};
    const SDL_FRect dst{float(x0 + u0 / sx), float(y0 + v0 / sy), float((u1 - u0) / sx), float((v1 - v0) / sy)};
    SDL_SetTextureColorMod(tex, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(tex, color.a);
    SDL_RenderCopyF(r, tex, &src, &dst);
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    return true;
  }

  // One quad: screen corners (top-left origin) in the order bottom-left, bottom-right, top-right, top-left.
  // One reaching far beyond the screen is cut to it first; one whose corners are not numbers is skipped.
  void quad(SDL_Texture* tex, const glm::vec2 (&c)[4], SDL_Color color) {
    static const glm::vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    const glm::vec2 lo(-kScreenBand), hi(float(w) + kScreenBand, float(h) + kScreenBand);
    bool near = true;
    for (const glm::vec2& q : c) {
      if (!finite(q)) return;
      near = near && q.x >= lo.x && q.y >= lo.y && q.x <= hi.x && q.y <= hi.y;
    }
    if (near && magnifiedRect(tex, c, color)) return;
    if (tex != batchTex) {
      flush();
      batchTex = tex;
    }
    int base = int(verts.size());
    if (near) {
      for (int i = 0; i < 4; ++i) verts.push_back({{c[i].x, c[i].y}, color, {uv[i].x, uv[i].y}});
      for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(base + i);
      return;
    }
    const std::vector<ScreenVertex> poly = coveredPart(c, glm::dvec2(-1.0), glm::dvec2(w + 1.0, h + 1.0));
    if (poly.size() < 3) return;
    for (const ScreenVertex& v : poly)
      verts.push_back({{float(v.at.x), float(v.at.y)}, color, {float(v.uv.x), float(v.uv.y)}});
    for (int i = 1; i + 1 < int(poly.size()); ++i)
      for (int k : {0, i, i + 1}) indices.push_back(base + k);
  }

  glm::vec2 project(const glm::vec3& world) const {
    glm::vec3 l = glm::vec3(worldToCamera * glm::vec4(world, 1.0f));
    return {(l.x / halfW + 1.0f) * 0.5f * float(w), float(h) - (l.y / halfH + 1.0f) * 0.5f * float(h)};
  }

  void setView(const Camera* cam) {
    float ortho = cam ? cam->viewSize() : 5.0f;
    halfH = ortho;
    halfW = ortho * float(w) / float(std::max(h, 1));
    pxPerUnit = float(h) / (2.0f * ortho);
    if (cam) {
      glm::mat4 m = glm::mat4_cast(cam->transform().rotation());
      m[3] = glm::vec4(cam->transform().position(), 1.0f);
      worldToCamera = glm::inverse(m);
    } else {
      worldToCamera = glm::mat4(1.0f);
    }
  }

  void drawPictureAt(const Drawable& d, const Picture& pic, glm::vec2 size, const glm::mat4& m, const Color& tint) {
    if (pic.empty() || !(size.x > 0) || !(size.y > 0)) return;
    glm::vec2 h2 = size * 0.5f;
    glm::vec2 c[4];
    const glm::vec2 local[4] = {{-h2.x, -h2.y}, {h2.x, -h2.y}, {h2.x, h2.y}, {-h2.x, h2.y}};
    for (int i = 0; i < 4; ++i) c[i] = project(glm::vec3(m * glm::vec4(local[i], 0.0f, 1.0f)));
    // Screen pixels a unit of the drawn size, along each edge: a scaled-up sprite gets a sharper texture.
    float px = glm::length(c[1] - c[0]) / size.x, py = glm::length(c[3] - c[0]) / size.y;
    Picture shaped = pic;
    glm::vec2 natural = pic.worldSize();
    float ppu;
    if (pic.kind == Picture::Kind::Shape && (natural.x != size.x || natural.y != size.y)) {
      // A sliced shape is drawn at its new size, so corners and outlines keep their measure.
      if (pic.shape == ShapeKind::Polygon)
        for (auto& p : shaped.points) p *= size / natural;
      else
        shaped.size = size;
      ppu = std::max(px, py);
    } else {
      // The picture is stretched from its natural size to the drawn one.
      ppu = std::max(px * size.x / std::max(natural.x, 1e-6f), py * size.y / std::max(natural.y, 1e-6f));
    }
    picture(&d, shaped, c, std::max(ppu, 1.0f), toSdl(tint));
  }

  void drawSprite(const Sprite& s) {
    drawPictureAt(s, s.picture, s.drawnSize(), s.transform().localToWorld(), s.color);
  }

  void drawLine(const LineDrawer& l) {
    drawStrip(l.points, [&l](float t) { return l.widthAt(t); }, [&l](float t) { return l.colorAt(t); });
  }

  void drawLightning(const LightningEffect& fx) {
    for (const auto& bolt : fx.boltPoints()) {
      // A pale glow under the bolt's own colour, so it reads on light and dark backgrounds.
      Color glow = glm::mix(fx.color, Color(1.0f), 0.6f);
      glow.a = fx.color.a * 0.6f;
      drawStrip(bolt, [&fx](float) { return fx.width * 3.0f; }, [&glow](float) { return glow; });
      drawStrip(bolt, [&fx](float) { return fx.width; }, [&fx](float) { return fx.color; });
    }
  }

  template <class WidthAt, class ColorAt>
  void drawStrip(const std::vector<glm::vec3>& pts, WidthAt widthAt, ColorAt colorAt) {
    if (pts.size() < 2) return;
    flush();
    batchTex = nullptr;
    std::vector<glm::vec2> sp(pts.size());
    for (std::size_t i = 0; i < pts.size(); ++i) sp[i] = project(pts[i]);
    if (!std::all_of(sp.begin(), sp.end(), [](glm::vec2 p) { return withinReach(p); })) return;
    std::vector<float> along(pts.size(), 0.0f);
    for (std::size_t i = 1; i < pts.size(); ++i) along[i] = along[i - 1] + glm::length(sp[i] - sp[i - 1]);
    float total = along.back();
    for (std::size_t i = 0; i < pts.size(); ++i) {
      glm::vec2 dirIn = i > 0 ? sp[i] - sp[i - 1] : glm::vec2(0);
      glm::vec2 dirOut = i + 1 < pts.size() ? sp[i + 1] - sp[i] : glm::vec2(0);
      auto unit = [](glm::vec2 v) { float n = glm::length(v); return n > 1e-6f ? v / n : glm::vec2(0); };
      glm::vec2 t = unit(unit(dirIn) + unit(dirOut));
      if (t == glm::vec2(0)) t = unit(dirOut) != glm::vec2(0) ? unit(dirOut) : glm::vec2(1, 0);
      glm::vec2 n(-t.y, t.x);
      // A mitred joint, limited so sharp turns do not spike.
      glm::vec2 segN = unit(dirOut != glm::vec2(0) ? dirOut : dirIn);
      float cosHalf = std::max(std::abs(glm::dot(n, glm::vec2(-segN.y, segN.x))), 0.35f);
      float frac = total > 0 ? along[i] / total : float(i) / float(pts.size() - 1);
      float half = std::min(0.5f * widthAt(frac) * pxPerUnit / cosHalf, kScreenReach);
      if (!(half >= 0)) half = 0;
      SDL_Color col = toSdl(colorAt(frac));
      verts.push_back({{sp[i].x + n.x * half, sp[i].y + n.y * half}, col, {0, 0}});
      verts.push_back({{sp[i].x - n.x * half, sp[i].y - n.y * half}, col, {0, 0}});
      if (i > 0) {
        int b = int(verts.size()) - 4;
        for (int k : {0, 1, 2, 1, 3, 2}) indices.push_back(b + k);
      }
    }
    flush();
  }

  void drawText(const WorldText& t) {
    if (t.text.empty() || !(t.size > 0)) return;
    const glm::mat4& m = t.transform().localToWorld();
    glm::vec2 top = project(glm::vec3(m * glm::vec4(0, t.size * 0.5f, 0, 1)));
    glm::vec2 bottom = project(glm::vec3(m * glm::vec4(0, -t.size * 0.5f, 0, 1)));
    int px = pixelCount(glm::length(top - bottom), 4, 256);
    Tex tex = textTexture(t.text, px);
    if (!tex.tex) return;
    float hw = t.size * float(tex.w) / float(std::max(tex.h, 1)) * 0.5f, hh = t.size * 0.5f;
    glm::vec2 c[4];
    const glm::vec2 local[4] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    for (int i = 0; i < 4; ++i) c[i] = project(glm::vec3(m * glm::vec4(local[i], 0.0f, 1.0f)));
    quad(tex.tex, c, toSdl(t.color));
  }

  void drawParticles(const ParticleEffect& fx) {
    if (fx.particles().empty()) return;
    const Picture& pic = fx.picture.empty() ? particleDefault() : fx.picture;
    glm::vec2 natural = pic.worldSize();
    float scale = fx.startSize / std::max(std::max(natural.x, natural.y), 1e-6f);
    glm::vec2 hs = natural * scale * 0.5f;
    for (const auto& p : fx.particles()) {
      float left = 1.0f - p.age / p.life;
      Color c = fx.color;
      c.a *= std::clamp(left * 2.0f, 0.0f, 1.0f);  // fades out over the second half of its life
      glm::vec2 o = project(p.position);
      float sx = hs.x * pxPerUnit, sy = hs.y * pxPerUnit;
      const glm::vec2 corners[4] = {{o.x - sx, o.y + sy}, {o.x + sx, o.y + sy}, {o.x + sx, o.y - sy}, {o.x - sx, o.y - sy}};
      picture(&fx, pic, corners, std::max(pxPerUnit * scale, 1.0f), toSdl(c));
    }
  }

  // ---- what the frame shows, and what changed ----

  static constexpr std::uint64_t kOverlayKey = 1ull << 63;  // overlay calls by their place, apart from drawables
  static constexpr int kMargin = 2;  // pixels round a box: rounding, smoothing and turned copies
  static constexpr std::size_t kMostBoxes = 8;

  std::uint64_t viewStamp(const Camera* cam) const {
    DrawStamp st;
    st.add(w);
    st.add(h);
    st.add(cam != nullptr);
    if (cam) {
      st.add(cam->transform().position());
      st.add(cam->transform().rotation());
      st.add(cam->viewSize());
      st.add(cam->background);
    }
    return st.value();
  }

  PixelBox whole() const { return {0, 0, std::max(w, 0), std::max(h, 0)}; }

  // Screen pixels from the top-left (x0, y0) to (x1, y1) as a box with the margin, cut to the screen.
  PixelBox pixelBox(float x0, float y0, float x1, float y1) const {
    if (!(x0 <= x1) || !(y0 <= y1)) return {};
    auto edge = [](float v, int hi) { return int(std::clamp(v, -1.0f, float(hi) + 1.0f)); };
    return intersect({edge(std::floor(x0) - kMargin, w), edge(std::floor(y0) - kMargin, h),
                      edge(std::ceil(x1) + kMargin, w), edge(std::ceil(y1) + kMargin, h)},
                     whole());
  }

  // The pixels a world box may touch (its eight corners seen through the view being drawn).
  PixelBox screenBox(const Bounds& b) const {
    if (!(b.extents.x >= 0) || !(b.extents.y >= 0)) return {};  // nothing drawn (or not a number)
    if (!std::isfinite(b.extents.x) || !std::isfinite(b.extents.y) || !std::isfinite(b.extents.z) ||
        !std::isfinite(b.center.x) || !std::isfinite(b.center.y))
      return whole();
    glm::vec2 lo(INFINITY), hi(-INFINITY);
    for (int i = 0; i < 8; ++i) {
      const glm::vec3 sign(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
      const glm::vec2 p = project(b.center + b.extents * sign);
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    return pixelBox(lo.x, lo.y, hi.x, hi.y);
  }

  // The pixels an overlay call may touch (screen rectangles count from the bottom-left).
  PixelBox callBox(Renderer& self, const OverlayCall& c) {
    const float top = float(h) - (c.rect.y + c.rect.h);
    switch (c.kind) {
      case OverlayCall::Kind::Fill: return pixelBox(c.rect.x, top, c.rect.x + c.rect.w, top + c.rect.h);
      case OverlayCall::Kind::Picture: {
        const float a = glm::radians(c.rotation), cs = std::abs(std::cos(a)), sn = std::abs(std::sin(a));
        const float hw = 0.5f * (c.rect.w * cs + c.rect.h * sn), hh = 0.5f * (c.rect.w * sn + c.rect.h * cs);
        const float cx = c.rect.x + c.rect.w * 0.5f, cy = top + c.rect.h * 0.5f;
        return pixelBox(cx - hw, cy - hh, cx + hw, cy + hh);
      }
      case OverlayCall::Kind::Text: {
        const glm::vec2 size = self.measureText(c.text, c.sizePx);
        const float x = c.centred ? c.rect.x + (c.rect.w - size.x) * 0.5f : c.rect.x;
        const float cy = top + c.rect.h * 0.5f;
        return pixelBox(x, cy - size.y * 0.5f, x + size.x, cy + size.y * 0.5f);
      }
    }
    return whole();
  }

  static std::uint64_t callStamp(const OverlayCall& c) {
    DrawStamp st;
    st.add(int(c.kind));
    st.add(c.rect);
    st.add(c.color);
    if (c.kind == OverlayCall::Kind::Picture) {
      st.add(c.picture);
      st.add(c.rotation);
    } else if (c.kind == OverlayCall::Kind::Text) {
      st.add(c.text);
      st.add(c.sizePx);
      st.add(c.centred);
    }
    return st.value();
  }

  static std::uint64_t keyOf(const Drawable& d) { return (std::uint64_t(d.slot()) << 32) | d.generation(); }

  // The texture the frame is kept in where the screen's own pixels are lost at each show.
  void keepTexture() {
    if (keep != Keep::Texture || (frameTex && frameW == w && frameH == h)) return;
    if (frameTex) SDL_DestroyTexture(frameTex);
    frameTex = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, std::max(w, 1), std::max(h, 1));
    frameW = w;
    frameH = h;
    frameValid = false;
    if (!frameTex) {
      log::warning(std::string("Render: no texture to keep the frame in, so every frame is drawn whole: ") + SDL_GetError());
      keep = Keep::Nothing;
    }
  }

  void drawItem(const Drawable* d) {
    if (auto* s = dynamic_cast<const Sprite*>(d))
      drawSprite(*s);
    else if (auto* l = dynamic_cast<const LineDrawer*>(d))
      drawLine(*l);
    else if (auto* t = dynamic_cast<const WorldText*>(d))
      drawText(*t);
    else if (auto* fx = dynamic_cast<const ParticleEffect*>(d))
      drawParticles(*fx);
    else if (auto* bolt = dynamic_cast<const LightningEffect*>(d))
      drawLightning(*bolt);
  }

  // Draws what the frame shows inside `box` only: the background, every drawable and overlay call
  // that reaches into it, in order.
  void drawBox(Renderer& self, const PixelBox& box, const std::vector<DrawItem>& items, const Camera* cam) {
    const SDL_Rect clip{box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0};
    SDL_RenderSetClipRect(r, &clip);
    // Filled, not cleared: SDL's clear ignores the clip rectangle.
    const SDL_Color b = toSdl(cam ? cam->background : Color(0.96f, 0.93f, 0.86f, 1.0f));
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, b.r, b.g, b.b, 255);
    SDL_RenderFillRect(r, &clip);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    setView(cam);
    for (std::size_t i = 0; i < items.size(); ++i)
      if (overlaps(frameEntries[i].box, box)) drawItem(items[i].drawable);
    flush();
    batchTex = nullptr;
    replaying = true;
    for (std::size_t k = 0; k < calls.size(); ++k)
      if (overlaps(frameEntries[items.size() + k].box, box)) replay(self, calls[k]);
    replaying = false;
    flush();
    batchTex = nullptr;
  }

  void replay(Renderer& self, const OverlayCall& c) {
    switch (c.kind) {
      case OverlayCall::Kind::Picture: self.drawScreenPicture(c.picture, c.rect, c.color, c.rotation); break;
      case OverlayCall::Kind::Text: self.drawScreenText(c.text, c.rect, c.sizePx, c.color, c.centred); break;
      case OverlayCall::Kind::Fill: self.fillScreenRect(c.rect, c.color); break;
    }
  }

  // The whole frame: what it shows is listed (the scene's drawables, then the overlay passes'
  // calls), compared with what the kept picture shows, and the changed boxes are drawn again.
  // False when nothing changed.
  bool frame(Engine& engine, Renderer& self) {
    refreshSize();
    Camera* cam = Camera::main();
    const std::vector<DrawItem> items = drawList(engine);
    calls.clear();
    recording = true;
    std::vector<OverlayPass> passes = overlays();  // a copy, so a pass may replace passes while it runs
    for (const OverlayPass& p : passes) p.draw(self);
    recording = false;

    setView(cam);
    std::vector<FrameEntry> entries;
    entries.reserve(items.size() + calls.size());
    for (const DrawItem& it : items) {
      DrawStamp st;
      it.drawable->stampLook(st);
      entries.push_back({keyOf(*it.drawable), screenBox(it.drawable->drawnBounds()), st.value()});
    }
    for (std::size_t k = 0; k < calls.size(); ++k)
      entries.push_back({kOverlayKey | k, callBox(self, calls[k]), callStamp(calls[k])});

    keepTexture();
    const std::uint64_t view = viewStamp(cam);
    std::vector<PixelBox> boxes;
    if (whole().empty())
      boxes = {};  // nothing to draw on; a size again is a new view, drawn whole
    else if (!frameValid || view != frameView || keep == Keep::Nothing)
      boxes = {whole()};
    else
      boxes = mergeBoxes(changedBoxes(frameEntries, entries), whole(), kMostBoxes);
    frameEntries = std::move(entries);
    frameView = view;
    frameValid = keep != Keep::Nothing;
    redrawn = boxes;
    if (boxes.empty()) {
      ++reused;
      return false;
    }
    ++drawn;
    evictUnused();
    if (keep == Keep::Texture) SDL_SetRenderTarget(r, frameTex);
    for (const PixelBox& box : boxes) drawBox(self, box, items, cam);
    SDL_RenderSetClipRect(r, nullptr);
    if (keep == Keep::Texture) SDL_SetRenderTarget(r, nullptr);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    // Forget cached textures of drawables that are gone, so the table does not grow for ever.
    if (lastByDrawable.size() > items.size() * 2 + 256) {
      std::unordered_map<std::uint32_t, Last> keepLast;
      for (const DrawItem& it : items) {
        auto f = lastByDrawable.find(it.drawable->slot());
        if (f != lastByDrawable.end()) keepLast.insert(*f);
      }
      lastByDrawable.swap(keepLast);
    }
    SDL_RenderFlush(r);
    return true;
  }

  // Shows the frame in the window: the drawn boxes of the window's kept pixels, or the kept
  // texture copied whole.
  void present() {
    if (!window) return;
    if (keep == Keep::Pixels) {
      SDL_RenderFlush(r);
      std::vector<SDL_Rect> rects;
      for (const PixelBox& b : redrawn) rects.push_back({b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0});
      if (!rects.empty()) SDL_UpdateWindowSurfaceRects(window, rects.data(), int(rects.size()));
      return;
    }
    if (keep == Keep::Texture && frameTex) {
      SDL_SetTextureBlendMode(frameTex, SDL_BLENDMODE_NONE);
      SDL_RenderCopy(r, frameTex, nullptr, nullptr);
    }
    SDL_RenderPresent(r);
  }
};

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
std::unique_ptr<Renderer> RendererAccess::make(std::unique_ptr<Impl> impl) {
  return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}
Renderer::~Renderer() = default;

std::unique_ptr<Renderer> Renderer::offscreen(int w, int h) {
  auto impl = std::make_unique<Impl>();
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");  // smooth turns of copied pictures
  impl->surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 1), std::max(h, 1), 32, SDL_PIXELFORMAT_RGBA32);
  if (!impl->surface) {
    log::error(std::string("Render: no offscreen picture: ") + SDL_GetError());
    return nullptr;
  }
  impl->r = SDL_CreateSoftwareRenderer(impl->surface);
  if (!impl->r) {
    log::error(std::string("Render: no software renderer: ") + SDL_GetError());
    return nullptr;
  }
  impl->refreshSize();
  impl->learnKind();
  impl->learnFormat(impl->surface->format->format);
  return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

namespace render_detail {
std::unique_ptr<Renderer> windowRenderer(SDL_Window* window) {
  auto impl = std::make_unique<RendererAccess::Impl>();
  impl->window = window;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  impl->r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
  if (!impl->r) impl->r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  if (!impl->r) impl->r = SDL_CreateRenderer(window, -1, 0);
  if (!impl->r) {
    log::error(std::string("Render: the window has no renderer: ") + SDL_GetError());
    return nullptr;
  }
  impl->refreshSize();
  impl->learnKind();
  if (impl->software) {
    // SDL's software renderer draws straight into the window's pixels, which stay as drawn
    // between shows: only the changed boxes are drawn and sent to the display.
    impl->keep = RendererAccess::Impl::Keep::Pixels;
    if (SDL_Surface* pixels = SDL_GetWindowSurface(window)) impl->learnFormat(pixels->format->format);
  } else {
    // A graphics device's screen is undefined after each show: the frame is kept in a texture.
    impl->keep = RendererAccess::Impl::Keep::Texture;
  }
  return RendererAccess::make(std::move(impl));
}
SDL_Renderer* sdlRenderer(Renderer& r) { return RendererAccess::impl(r).r; }
void present(Renderer& r) { RendererAccess::impl(r).present(); }
}  // namespace render_detail

int Renderer::width() const { return impl_->w; }
int Renderer::height() const { return impl_->h; }

void Renderer::resize(int w, int h) {
  Impl& I = *impl_;
  if (!I.surface || (I.surface->w == w && I.surface->h == h)) return;
  // A new target needs a new software renderer, and textures belong to a renderer.
  auto fresh = offscreen(w, h);
  if (fresh) impl_ = std::move(fresh->impl_);
}

void Renderer::drawFrame(Engine& engine) { (void)impl_->frame(engine, *this); }

bool Renderer::drawFrameIfChanged(Engine& engine) { return impl_->frame(engine, *this); }

void Renderer::invalidate() { impl_->frameValid = false; }

std::vector<ScreenRect> Renderer::redrawnRects() const {
  std::vector<ScreenRect> out;
  for (const PixelBox& b : impl_->redrawn)
    out.push_back({float(b.x0), float(impl_->h - b.y1), float(b.x1 - b.x0), float(b.y1 - b.y0)});
  return out;
}

void Renderer::drawScreenPicture(const Picture& picture, const ScreenRect& rect, const Color& tint, float rotation) {
  Impl& I = *impl_;
  if (I.recording) {
    Impl::OverlayCall c;
    c.kind = Impl::OverlayCall::Kind::Picture;
    c.picture = picture;
    c.rect = rect;
    c.color = tint;
    c.rotation = rotation;
    I.calls.push_back(std::move(c));
    return;
  }
  I.drawnOutsideFrame();
  I.refreshSize();
  glm::vec2 natural = picture.worldSize();
  if (picture.empty() || !(rect.w > 0) || !(rect.h > 0) || !(natural.x > 0) || !(natural.y > 0)) return;
  Picture shaped = picture;
  float ppu;
  if (picture.kind == Picture::Kind::Shape && picture.shape != ShapeKind::Polygon) {
    // A shape fills the rectangle at one pixel a unit, so its corners keep their measure.
    shaped.size = {rect.w, rect.h};
    shaped.radius = picture.radius / std::max(natural.y, 1e-6f) * rect.h;
    shaped.outlineWidth = picture.outlineWidth / std::max(natural.y, 1e-6f) * rect.h;
    ppu = 1.0f;
  } else {
    ppu = std::max(rect.w / natural.x, rect.h / natural.y);
  }
  glm::vec2 centre(rect.x + rect.w * 0.5f, float(I.h) - (rect.y + rect.h * 0.5f));
  float a = glm::radians(rotation), cs = std::cos(a), sn = std::sin(a);
  glm::vec2 c[4];
  const glm::vec2 local[4] = {{-rect.w * 0.5f, -rect.h * 0.5f}, {rect.w * 0.5f, -rect.h * 0.5f},
                              {rect.w * 0.5f, rect.h * 0.5f}, {-rect.w * 0.5f, rect.h * 0.5f}};
  for (int i = 0; i < 4; ++i) {
    glm::vec2 p(local[i].x * cs - local[i].y * sn, local[i].x * sn + local[i].y * cs);
    c[i] = {centre.x + p.x, centre.y - p.y};  // screen y grows downwards
  }
  I.picture(nullptr, shaped, c, ppu, toSdl(tint));
}

void Renderer::drawScreenText(const std::string& text, const ScreenRect& rect, float sizePx, const Color& color, bool centred) {
  Impl& I = *impl_;
  if (I.recording) {
    Impl::OverlayCall c;
    c.kind = Impl::OverlayCall::Kind::Text;
    c.text = text;
    c.rect = rect;
    c.sizePx = sizePx;
    c.color = color;
    c.centred = centred;
    I.calls.push_back(std::move(c));
    return;
  }
  I.drawnOutsideFrame();
  I.refreshSize();
  if (text.empty() || !(sizePx > 0)) return;
  Impl::Tex t = I.textTexture(text, pixelCount(sizePx, 4, 512));
  if (!t.tex) return;
  float scale = sizePx / float(std::max(t.h, 1));
  float w = float(t.w) * scale, h = sizePx;
  float x = centred ? rect.x + (rect.w - w) * 0.5f : rect.x;
  float yTop = float(I.h) - (rect.y + rect.h * 0.5f) - h * 0.5f;
  const glm::vec2 c[4] = {{x, yTop + h}, {x + w, yTop + h}, {x + w, yTop}, {x, yTop}};
  I.quad(t.tex, c, toSdl(color));
}

glm::vec2 Renderer::measureText(const std::string& text, float sizePx) {
  if (text.empty() || !(sizePx > 0)) return {0, 0};
  Impl::Tex t = impl_->textTexture(text, pixelCount(sizePx, 4, 512));
  if (!t.tex) return {0, 0};
  return {float(t.w) * sizePx / float(std::max(t.h, 1)), sizePx};
}

void Renderer::fillScreenRect(const ScreenRect& rect, const Color& color) {
  Impl& I = *impl_;
  if (I.recording) {
    Impl::OverlayCall c;
    c.kind = Impl::OverlayCall::Kind::Fill;
    c.rect = rect;
    c.color = color;
    I.calls.push_back(std::move(c));
    return;
  }
  I.drawnOutsideFrame();
  I.refreshSize();
  I.flush();
  I.batchTex = nullptr;
  SDL_Color c = toSdl(color);
  SDL_FRect f{rect.x, float(I.h) - rect.y - rect.h, rect.w, rect.h};
  if (!withinReach({f.x, f.y}) || !withinReach({f.x + f.w, f.y + f.h})) return;
  // An opaque fill covers what is under it: a plain fill, not a blend of every pixel.
  SDL_SetRenderDrawBlendMode(I.r, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(I.r, c.r, c.g, c.b, c.a);
  SDL_RenderFillRectF(I.r, &f);
  SDL_SetRenderDrawBlendMode(I.r, SDL_BLENDMODE_BLEND);  // lines blend with the draw mode
}

glm::u8vec4 Renderer::pixel(int x, int y) const {
  Impl& I = *impl_;
  SDL_RenderFlush(I.r);
  if (x < 0 || y < 0 || x >= I.w || y >= I.h) return {0, 0, 0, 0};
  std::uint8_t px[4] = {};
  SDL_Rect one{x, I.h - 1 - y, 1, 1};
  if (SDL_RenderReadPixels(I.r, &one, SDL_PIXELFORMAT_RGBA32, px, 4) != 0) return {0, 0, 0, 0};
  return {px[0], px[1], px[2], px[3]};
}

bool Renderer::savePng(const std::string& path) const {
  Impl& I = *impl_;
  SDL_RenderFlush(I.r);
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, std::max(I.w, 1), std::max(I.h, 1), 32, SDL_PIXELFORMAT_RGBA32);
  bool ok = shot && SDL_RenderReadPixels(I.r, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) == 0;
  if (ok) {
    // The picture is opaque, whatever alpha the drawing left behind.
    auto* p = static_cast<std::uint8_t*>(shot->pixels);
    for (int y = 0; y < shot->h; ++y)
      for (int x = 0; x < shot->w; ++x) p[y * shot->pitch + x * 4 + 3] = 255;
    ok = IMG_SavePNG(shot, path.c_str()) == 0;
  }
  if (!ok) log::error("Render: the shot cannot be written to " + path + ": " + SDL_GetError());
  if (shot) SDL_FreeSurface(shot);
  return ok;
}

long Renderer::scenesDrawn() const { return impl_->drawn; }
long Renderer::scenesReused() const { return impl_->reused; }
std::size_t Renderer::texturesHeld() const { return impl_->textures.size() + impl_->texts.size() + impl_->parts.size(); }

void Renderer::dropTextures() {
  Impl& I = *impl_;
  for (auto& [k, t] : I.textures) SDL_DestroyTexture(t.tex);
  for (auto& [k, t] : I.texts) SDL_DestroyTexture(t.tex);
  I.textures.clear();
  I.texts.clear();
  I.dropParts();
  I.lastByDrawable.clear();  // holds copies of the textures just destroyed
  if (I.frameTex) SDL_DestroyTexture(I.frameTex);
  I.frameTex = nullptr;
  I.frameW = I.frameH = 0;
  I.frameValid = false;
}

bool renderToPng(Engine& engine, const std::string& path) {
  // One offscreen renderer for every shot of a run, so pictures are rasterised once.
  static std::unique_ptr<Renderer> shots;
  int w = screen::width(), h = screen::height();
  if (!shots)
    shots = Renderer::offscreen(w, h);
  else
    shots->resize(w, h);
  if (!shots) return false;
  shots->drawFrame(engine);
  return shots->savePng(path);
}

}  // namespace ph
