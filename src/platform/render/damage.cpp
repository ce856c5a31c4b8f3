// What changed between two frames: each drawable's world box and look stamp, and the boxes of
// the screen that must be drawn again because of them.
#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "platform/render/render.h"
#include "platform/render/render_internal.h"

namespace ph {

// ---- stamps ----

void DrawStamp::bytes(const void* p, std::size_t n) {
  const auto* b = static_cast<const unsigned char*>(p);
  for (std::size_t i = 0; i < n; ++i) h_ = (h_ ^ b[i]) * 1099511628211ull;
}

void DrawStamp::add(const std::string& s) {
  add(s.size());
  bytes(s.data(), s.size());
}

void DrawStamp::add(const Picture& p) {
  add(int(p.kind));
  switch (p.kind) {
    case Picture::Kind::None:
      break;
    case Picture::Kind::Emoji:
      add(p.emoji);
      add(p.height);
      break;
    case Picture::Kind::Image:
      add(p.imagePath.empty() ? p.image : p.imagePath);
      add(p.pixelsPerUnit);
      break;
    case Picture::Kind::Shape:
      add(int(p.shape));
      add(p.size);
      add(p.fill);
      add(p.outline);
      add(p.outlineWidth);
      add(p.radius);
      add(p.points.size());
      for (const auto& q : p.points) add(q);
      break;
  }
}

// ---- what each drawable draws ----

namespace {
Bounds boxOfPoints(glm::vec3 lo, glm::vec3 hi) {
  Bounds b;
  b.center = (lo + hi) * 0.5f;
  b.extents = (hi - lo) * 0.5f;
  return b;
}

// The world box of a local rectangle of `half` size placed by `m`, z included.
Bounds boxOfRect(const glm::mat4& m, glm::vec2 half) {
  glm::vec3 lo(INFINITY), hi(-INFINITY);
  for (glm::vec2 c : {glm::vec2(-half.x, -half.y), glm::vec2(half.x, -half.y), glm::vec2(half.x, half.y),
                      glm::vec2(-half.x, half.y)}) {
    glm::vec3 w = glm::vec3(m * glm::vec4(c, 0.0f, 1.0f));
    lo = glm::min(lo, w);
    hi = glm::max(hi, w);
  }
  return boxOfPoints(lo, hi);
}

// The box of a strip through `pts`, `half` world units each side (before the mitre's spread).
Bounds boxOfStrip(const std::vector<glm::vec3>& pts, float half, Bounds& into, bool& any) {
  glm::vec3 lo(INFINITY), hi(-INFINITY);
  if (any) lo = into.min(), hi = into.max();
  // A mitred joint reaches up to 1 / 0.35 of the half width (the renderer's limit on sharp turns).
  const float reach = std::abs(half) / 0.35f;
  for (const glm::vec3& p : pts) {
    lo = glm::min(lo, p - glm::vec3(reach, reach, 0));
    hi = glm::max(hi, p + glm::vec3(reach, reach, 0));
  }
  if (!pts.empty()) any = true;
  into = boxOfPoints(lo, hi);
  return into;
}

// Nothing drawn: a box that reaches no pixel.
Bounds nothingDrawn() {
  Bounds b;
  b.extents = glm::vec3(-1.0f);
  return b;
}
}  // namespace

// A drawable that does not say what it draws is taken to cover the screen and to change always.
Bounds Drawable::drawnBounds() const {
  Bounds b;
  b.center = transform().position();
  b.extents = glm::vec3(INFINITY);
  return b;
}

void Drawable::stampLook(DrawStamp& stamp) const {
  static std::uint64_t always = 0;
  stamp.add(++always);
}

Bounds Sprite::drawnBounds() const {
  const glm::vec2 size = drawnSize();
  if (picture.empty() || !(size.x > 0) || !(size.y > 0)) return nothingDrawn();
  return boxOfRect(transform().localToWorld(), size * 0.5f);
}

void Sprite::stampLook(DrawStamp& stamp) const {
  stamp.add(transform().version());
  stamp.add(picture);
  stamp.add(color);
  stamp.add(int(drawMode));
  stamp.add(size);
}

Bounds LineDrawer::drawnBounds() const {
  if (points.size() < 2) return nothingDrawn();
  Bounds b;
  bool any = false;
  return boxOfStrip(points, 0.5f * std::max(std::abs(width), std::abs(endWidth < 0 ? width : endWidth)), b, any);
}

void LineDrawer::stampLook(DrawStamp& stamp) const {
  stamp.add(points.size());
  for (const auto& p : points) stamp.add(p);
  stamp.add(width);
  stamp.add(endWidth);
  stamp.add(color);
  stamp.add(endColor);
}

Bounds WorldText::drawnBounds() const {
  if (text.empty() || !(size > 0)) return nothingDrawn();
  // The text is `size` high and as wide as its glyphs: no glyph is wider than its height, and a
  // byte count is at least the glyph count.
  const float half = size * 0.5f;
  return boxOfRect(transform().localToWorld(), {half * float(text.size() + 1), half});
}

void WorldText::stampLook(DrawStamp& stamp) const {
  stamp.add(transform().version());
  stamp.add(text);
  stamp.add(color);
  stamp.add(size);
}

Bounds ParticleEffect::drawnBounds() const {
  if (particles_.empty()) return nothingDrawn();
  // Each particle is drawn at most `startSize` across, centred on its position.
  const float half = std::abs(startSize) * 0.5f;
  glm::vec3 lo(INFINITY), hi(-INFINITY);
  for (const Particle& p : particles_) {
    lo = glm::min(lo, p.position - glm::vec3(half, half, 0));
    hi = glm::max(hi, p.position + glm::vec3(half, half, 0));
  }
  return boxOfPoints(lo, hi);
}

void ParticleEffect::stampLook(DrawStamp& stamp) const {
  stamp.add(picture);
  stamp.add(color);
  stamp.add(startSize);
  stamp.add(particles_.size());
  for (const Particle& p : particles_) {
    stamp.add(p.position);
    stamp.add(p.age);
    stamp.add(p.life);
  }
}

Bounds LightningEffect::drawnBounds() const {
  Bounds b;
  bool any = false;
  for (const auto& bolt : boltPoints())
    if (bolt.size() >= 2) boxOfStrip(bolt, width * 1.5f, b, any);  // the glow is three widths wide
  return any ? b : nothingDrawn();
}

void LightningEffect::stampLook(DrawStamp& stamp) const {
  for (const auto& bolt : boltPoints()) {
    stamp.add(bolt.size());
    for (const auto& p : bolt) stamp.add(p);
  }
  stamp.add(color);
  stamp.add(width);
}

// ---- boxes of the screen ----

namespace render_detail {

PixelBox unite(const PixelBox& a, const PixelBox& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

PixelBox intersect(const PixelBox& a, const PixelBox& b) {
  PixelBox c{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
  return c.empty() ? PixelBox{} : c;
}

bool overlaps(const PixelBox& a, const PixelBox& b) { return !intersect(a, b).empty(); }

namespace {
// Positions (in `seq`) of a longest strictly increasing run, in order.
std::vector<std::size_t> longestIncreasing(const std::vector<std::size_t>& seq) {
  std::vector<std::size_t> tails;  // tails[k]: position of the smallest end of a run of k + 1
  std::vector<std::size_t> prev(seq.size(), std::numeric_limits<std::size_t>::max());
  for (std::size_t i = 0; i < seq.size(); ++i) {
    auto at =
        std::lower_bound(tails.begin(), tails.end(), seq[i], [&](std::size_t t, std::size_t v) { return seq[t] < v; });
    if (at != tails.begin()) prev[i] = *(at - 1);
    if (at == tails.end())
      tails.push_back(i);
    else
      *at = i;
  }
  std::vector<std::size_t> run;
  for (std::size_t i = tails.empty() ? std::numeric_limits<std::size_t>::max() : tails.back();
       i != std::numeric_limits<std::size_t>::max(); i = prev[i])
    run.push_back(i);
  std::reverse(run.begin(), run.end());
  return run;
}
}  // namespace

std::vector<PixelBox> changedBoxes(const std::vector<FrameEntry>& before, const std::vector<FrameEntry>& now) {
  std::vector<PixelBox> out;
  auto add = [&out](const PixelBox& b) {
    if (!b.empty()) out.push_back(b);
  };
  std::vector<bool> kept(before.size(), false);
  std::vector<std::size_t> oldAt, newAt;  // entries in both frames, in the new order
  auto compare = [&](std::size_t j, std::size_t i) {
    const FrameEntry& old = before[j];
    kept[j] = true;
    if (old.stamp != now[i].stamp || !(old.box == now[i].box)) {
      add(old.box);
      add(now[i].box);
    }
    oldAt.push_back(j);
    newAt.push_back(i);
  };
  // Most frames list the same things in the same order: those are paired without a lookup.
  std::size_t same = 0;
  while (same < before.size() && same < now.size() && before[same].key == now[same].key) {
    compare(same, same);
    ++same;
  }
  if (same < now.size()) {
    std::unordered_map<std::uint64_t, std::size_t> was;
    was.reserve(before.size() - same);
    for (std::size_t j = same; j < before.size(); ++j) was.emplace(before[j].key, j);
    for (std::size_t i = same; i < now.size(); ++i) {
      auto f = was.find(now[i].key);
      if (f == was.end())
        add(now[i].box);  // appeared
      else
        compare(f->second, i);
    }
  }
  for (std::size_t j = 0; j < before.size(); ++j)
    if (!kept[j]) add(before[j].box);  // gone
  // A change of order shows where two entries that changed places overlap: of any such two, at
  // least one is outside the longest run kept in order, and its boxes are drawn again.
  if (!std::is_sorted(oldAt.begin(), oldAt.end())) {
    const std::vector<std::size_t> run = longestIncreasing(oldAt);
    std::vector<bool> inRun(oldAt.size(), false);
    for (std::size_t k : run) inRun[k] = true;
    for (std::size_t k = 0; k < oldAt.size(); ++k)
      if (!inRun[k]) {
        add(before[oldAt[k]].box);
        add(now[newAt[k]].box);
      }
  }
  return out;
}

std::vector<PixelBox> mergeBoxes(std::vector<PixelBox> boxes, const PixelBox& screen, std::size_t most) {
  for (PixelBox& b : boxes) b = intersect(b, screen);
  std::erase_if(boxes, [](const PixelBox& b) { return b.empty(); });
  if (boxes.empty()) return boxes;
  // Many small changes (a whole room of moving things): one box round them all.
  constexpr std::size_t kMany = 48;
  if (boxes.size() > kMany || most <= 1) {
    PixelBox all;
    for (const PixelBox& b : boxes) all = unite(all, b);
    return {all};
  }
  // The pixels drawn in vain when two boxes become their union.
  auto waste = [](const PixelBox& a, const PixelBox& b) {
    return unite(a, b).area() - a.area() - b.area() + intersect(a, b).area();
  };
  // Boxes that overlap or nearly touch cost less as one: each box is a pass over the draw list.
  constexpr long long kFreeWaste = 64 * 64;
  for (;;) {
    long long best = std::numeric_limits<long long>::max();
    std::size_t bi = 0, bj = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i)
      for (std::size_t j = i + 1; j < boxes.size(); ++j)
        if (long long w = waste(boxes[i], boxes[j]); w < best) {
          best = w;
          bi = i;
          bj = j;
        }
    if (boxes.size() < 2 || (best > kFreeWaste && boxes.size() <= most)) break;
    boxes[bi] = unite(boxes[bi], boxes[bj]);
    boxes.erase(boxes.begin() + std::ptrdiff_t(bj));
  }
  return boxes;
}

}  // namespace render_detail
}  // namespace ph
