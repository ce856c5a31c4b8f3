#pragma once
// Inside the render module: picture rasters, the draw list and the sorting rule.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/render.h"

namespace ph::render_detail {

// Straight (not premultiplied) RGBA, rows top to bottom.
struct RgbaImage {
  int w = 0, h = 0;
  std::vector<std::uint8_t> px;
  bool empty() const { return w <= 0 || h <= 0; }
};

// A flat shape rasterised with anti-aliased edges at `ppu` pixels a world unit.
RgbaImage rasterShape(const Picture& p, float ppu);
RgbaImage rasterShapeSized(const Picture& p, glm::ivec2 pixels);  // exactly that many pixels
// The part `size` pixels from `at` (from the top-left) of the shape made at `pixels`, which may be
// larger than any picture made whole: the visible part of a wall many screens wide.
RgbaImage rasterShapePart(const Picture& p, glm::ivec2 pixels, glm::ivec2 at, glm::ivec2 size);
// The magenta outlined box that stands for a picture that cannot be drawn.
RgbaImage placeholderImage(int w, int h);
// Area-averaged resize (only ever shrinks; a larger size returns the source).
RgbaImage shrink(const RgbaImage& src, int w, int h);
// Any size: area-averaged when smaller, bilinear when larger.
RgbaImage resample(const RgbaImage& src, int w, int h);

// Pixel size of an image file (read once and kept); {0, 0} when it cannot be read.
glm::ivec2 imagePixelSize(const std::string& path);
// "" when the image file can be drawn, else "not found", "is not a PNG file" or "cannot be decoded: ...".
std::string imageProblem(const std::string& path);
bool emojiAvailable(const std::string& text);  // the emoji font has every glyph of the text

// The picture's pixels for drawing at about `ppu` screen pixels a world unit. `placeholder` is set
// when the picture cannot be drawn (missing file, not a PNG, a glyph the font lacks, bad shape);
// the first time for each picture a warning is logged.
RgbaImage pictureImage(const Picture& p, float ppu, bool& placeholder);
// The same at exactly `pixels` (the software renderer copies such pictures without scaling).
RgbaImage pictureImageSized(const Picture& p, glm::ivec2 pixels, bool& placeholder);
// The font file of the first of `names` in the content folder's fonts/ (a package can ship its
// fonts there), else of the first found in the system's font folders; "" when there is none.
std::string findFont(const std::string& contentDir, const std::vector<std::string>& names);
// Text with the text font (colour emoji for glyphs the text font lacks is not attempted), white.
RgbaImage textImage(const std::string& text, int pixelHeight);

// Quantises a wanted pixels-per-unit to a few steps, so textures are reused across small changes.
float quantisePpu(float ppu);

// One drawable in the order of drawing.
struct DrawItem {
  int layer = 0;
  int order = 0;
  int sequence = 0;  // hierarchy order, then component order
  Drawable* drawable = nullptr;
};
// Every live drawable of the scene, back to front by the sorting rule.
std::vector<DrawItem> drawList(const Engine& engine);
bool drawsBefore(const DrawItem& a, const DrawItem& b);

void resetCaches();  // drops every cached raster (tests)

// A box of whole screen pixels from the top-left, as SDL counts them: x0 <= x < x1, y0 <= y < y1.
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  long long area() const { return empty() ? 0 : (long long)(x1 - x0) * (y1 - y0); }
  bool operator==(const PixelBox&) const = default;
};
PixelBox unite(const PixelBox& a, const PixelBox& b);
PixelBox intersect(const PixelBox& a, const PixelBox& b);  // empty when they do not overlap
bool overlaps(const PixelBox& a, const PixelBox& b);

// One thing drawn in a frame, in drawing order: who it is, the pixels it may touch and its look.
struct FrameEntry {
  std::uint64_t key = 0;  // the same thing has the same key from frame to frame
  PixelBox box;
  std::uint64_t stamp = 0;
};
// The boxes to draw again when the screen holds `before` and should show `now`: of what appeared
// or went, its box; of what changed its box or look, both boxes; of what changed its place in the
// order, both boxes (unmerged, uncut).
std::vector<PixelBox> changedBoxes(const std::vector<FrameEntry>& before, const std::vector<FrameEntry>& now);
// The boxes cut to the screen and joined where that wastes little, at most `most` of them.
std::vector<PixelBox> mergeBoxes(std::vector<PixelBox> boxes, const PixelBox& screen, std::size_t most);

}  // namespace ph::render_detail

struct SDL_Window;
struct SDL_Renderer;

namespace ph {
// The module's own way to build a Renderer on a window and to reach what it draws with.
struct RendererAccess {
  using Impl = Renderer::Impl;
  static std::unique_ptr<Renderer> make(std::unique_ptr<Impl> impl);
  static Impl& impl(Renderer& r) { return *r.impl_; }
};
}  // namespace ph

namespace ph::render_detail {
// A renderer drawing into a window (accelerated when it can be, else SDL's software renderer).
// Null, with the reason logged, when SDL cannot make one.
std::unique_ptr<Renderer> windowRenderer(SDL_Window* window);
SDL_Renderer* sdlRenderer(Renderer& r);
// Shows what the last frame drew in the window: only its boxes where the window's pixels stay
// between frames (SDL's software renderer), else the kept frame copied whole.
void present(Renderer& r);
}  // namespace ph::render_detail
