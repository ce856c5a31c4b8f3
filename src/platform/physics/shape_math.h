#pragma once
// Internal: 2D placement of an object as the camera sees it, and cutting polygons into the convex
// pieces Box2D takes.
#include <cmath>
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/transform.h"

namespace ph {

// x' = m * x + t: the object's x-y plane projected onto the screen plane.
struct Affine2 {
  glm::mat2 m{1.0f};
  glm::vec2 t{0.0f};

  static Affine2 of(const Transform& tr) {
    const glm::mat4& w = tr.localToWorld();
    return {glm::mat2(glm::vec2(w[0]), glm::vec2(w[1])), glm::vec2(w[3])};
  }
  glm::vec2 apply(glm::vec2 p) const { return m * p + t; }
  float maxScale() const { return std::max(glm::length(m[0]), glm::length(m[1])); }
  float det() const { return m[0][0] * m[1][1] - m[1][0] * m[0][1]; }
};

// A rigid 2D frame: what a Box2D body can hold.
struct Frame2 {
  glm::vec2 p{0.0f};
  float angle = 0;  // radians

  // The frame of a placement: its origin and the direction of its x axis (its z angle when the
  // object only turns about z).
  static Frame2 of(const Affine2& a) {
    const glm::vec2 x = a.m[0];
    const float angle = (x.x == 0 && x.y == 0) ? std::atan2(-a.m[1][0], a.m[1][1]) : std::atan2(x.y, x.x);
    return {a.t, angle};
  }
  // The placement relative to this frame.
  Affine2 local(const Affine2& a) const {
    const float c = std::cos(angle), s = std::sin(angle);
    const glm::mat2 inv(glm::vec2(c, -s), glm::vec2(s, c));  // rotation by -angle
    return {inv * a.m, inv * (a.t - p)};
  }
};

inline float signedArea(const std::vector<glm::vec2>& ring) {
  float a = 0;
  for (std::size_t i = 0, n = ring.size(); i < n; ++i) {
    const glm::vec2 p = ring[i], q = ring[(i + 1) % n];
    a += p.x * q.y - q.x * p.y;
  }
  return a * 0.5f;
}

inline float cross(glm::vec2 o, glm::vec2 a, glm::vec2 b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Box2D's polygons hold at most this many vertices.
inline constexpr std::size_t kMaxPieceVertices = 8;
// Points closer than this are one point to Box2D.
inline constexpr float kWeld = 0.005f;
// Pieces smaller than this carry no shape.
inline constexpr float kMinArea = 1e-6f;

// Counter-clockwise convex pieces covering a simple polygon (either winding): the polygon itself
// when it is convex and small enough, else ear-clipped triangles. Empty when it encloses no area.
inline std::vector<std::vector<glm::vec2>> convexPieces(std::vector<glm::vec2> ring) {
  std::vector<glm::vec2> clean;
  for (glm::vec2 p : ring)
    if (clean.empty() || glm::length(p - clean.back()) > kWeld) clean.push_back(p);
  while (clean.size() > 1 && glm::length(clean.front() - clean.back()) <= kWeld) clean.pop_back();
  if (clean.size() < 3) return {};
  const float area = signedArea(clean);
  if (std::abs(area) < kMinArea) return {};
  if (area < 0) std::reverse(clean.begin(), clean.end());

  bool convex = true;
  const std::size_t n = clean.size();
  for (std::size_t i = 0; i < n && convex; ++i)
    if (cross(clean[i], clean[(i + 1) % n], clean[(i + 2) % n]) < 0) convex = false;
  if (convex && n <= kMaxPieceVertices) return {clean};

  // Ear clipping: cut off a convex corner that holds no other vertex, until a triangle is left.
  std::vector<std::vector<glm::vec2>> out;
  std::vector<glm::vec2> v = clean;
  for (std::size_t guard = 0; v.size() > 3 && guard < n * n; ++guard) {
    bool cut = false;
    for (std::size_t i = 0; i < v.size(); ++i) {
      const std::size_t m = v.size();
      const glm::vec2 a = v[(i + m - 1) % m], b = v[i], c = v[(i + 1) % m];
      const float turn = cross(a, b, c);
      if (turn < 0) continue;  // reflex corner
      if (turn <= kMinArea) {  // flat corner: drop the middle point
        v.erase(v.begin() + std::ptrdiff_t(i));
        cut = true;
        break;
      }
      bool empty = true;
      for (std::size_t j = 0; j < m && empty; ++j) {
        if (j == i || j == (i + 1) % m || j == (i + m - 1) % m) continue;
        const glm::vec2 p = v[j];
        if (cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0) empty = false;
      }
      if (!empty) continue;
      out.push_back({a, b, c});
      v.erase(v.begin() + std::ptrdiff_t(i));
      cut = true;
      break;
    }
    if (!cut) break;  // self-crossing outline: keep what was cut
  }
  if (v.size() == 3 && std::abs(signedArea(v)) >= kMinArea) out.push_back(v);
  return out;
}

}  // namespace ph
