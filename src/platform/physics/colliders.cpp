/*
 * Turns collider settings into what the physics world needs: a local outline, a key that tells
 * when to rebuild, and a text for bad settings. Components sign on in onEnable and off in
 * onDisable; the world then calls outline() to build Box2D shapes, compares settingsKey() with the
 * key it last saw, and logs problem() when there is no outline. slot_ links both sides: the world
 * sets it while a component is live, and -1 means it is not signed on.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/codec.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/physics/shape_math.h"

namespace ph {

// Collider settings are read from and written to data as their values (only the reflection below
// reads and writes them).
template <class T>
struct Codec<ColliderSetting<T>> {
  static auto typeName() { return Codec<T>::typeName(); }
  // Reads into a copy and assigns it whole, because assignment is what raises
  // ColliderSettingWrites::count and makes the world look again. The assignment happens even when
  // an error is returned.
  [[nodiscard]] static std::string read(ColliderSetting<T>& out, const Json& v, ReadContext& ctx) {
    T value = out;
    std::string e = Codec<T>::read(value, v, ctx);
    out = std::move(value);
    return e;
  }
  static Json write(const ColliderSetting<T>& in, const WriteContext& ctx) { return Codec<T>::write(in.value(), ctx); }
};

namespace {

// A fingerprint of a collider's settings, mixed eight bytes at a time: every live collider's key
// is taken once a frame, so it must cost next to nothing.
struct KeyHash {
  std::uint64_t h = 1469598103934665603ull;
  void mix(std::uint64_t w) {
    h ^= w;
    h *= 0x9e3779b97f4a7c15ull;
    // Multiplication carries bits only upwards, so this folds the high bits back into the low
    // ones.
    h ^= h >> 29;
  }
  void add(const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (; n >= 8; n -= 8, p += 8) {
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      mix(w);
    }
    if (n) {
      std::uint64_t w = 0;
      std::memcpy(&w, p, n);
      // One to seven bytes are left here, so on a little-endian machine the top byte is free for
      // the length. A lone float mixes its four bytes with 4 << 56, which keeps short runs of
      // zeros of different lengths apart.
      mix(w ^ (std::uint64_t(n) << 56));
    }
  }
  // Hashes the raw bytes, so T must be plain data without padding or pointers. 0.0 and -0.0 give
  // different keys, which costs only a needless rebuild.
  template <class T>
  void add(const T& v) {
    add(&v, sizeof v);
  }
};

std::string vecText(glm::vec2 v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "[%g, %g]", double(v.x), double(v.y));
  return buf;
}

}  // namespace

bool ColliderBounds::contains(glm::vec2 p) const {
  const glm::vec2 lo = min(), hi = max();
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
}

// ---------------------------------------------------------------- Collider

std::uint64_t Collider::nextCreation() {
  // Unlike the world's slots, an index is not reused, so it can key trigger pairs and order query
  // results.
  static std::uint64_t next = 1;
  return next++;
}

// Catches a collider destroyed while still live, whose fixtures hold its raw pointer. After
// onDisable slot_ is already -1 and nothing happens.
Collider::~Collider() {
  if (slot_ >= 0 && Engine::hasInstance())
    if (PhysicsWorld* w = PhysicsWorld::current()) w->colliderGone(*this);
}

void Collider::reflect(ClassBuilder<Collider>& c) {
  c.field("isTrigger", &Collider::isTrigger).field("offset", &Collider::offset);
}

void Collider::onEnable() {
  if (PhysicsWorld* w = PhysicsWorld::current()) {
    w->colliderLive(*this);
  } else {
    static bool told = false;  // once a run: a test or tool without physics need not fill the log
    if (!told) log::warning("Physics: " + name() + " has a collider but the engine has no physics service");
    told = true;
  }
}

// onTriggerExit callbacks may run inside this call, since the world ends the collider's contacts
// before dropping its fixtures.
void Collider::onDisable() {
  if (slot_ >= 0)
    if (PhysicsWorld* w = PhysicsWorld::current()) w->colliderGone(*this);
}

// Not a plain getter: the world first syncs pending moves and settings, then looks for fixtures.
bool Collider::hasShape() const {
  if (slot_ < 0) return false;
  PhysicsWorld* w = PhysicsWorld::current();
  return w && w->colliderHasShape(*this);
}

// The nearest active body wins, starting at the collider's own object. A disabled body is passed
// over, so the collider may belong to one further up.
RigidBody* Collider::attachedRigidBody() const {
  for (const SceneObject* o = &object(); o; o = o->parentObject())
    if (auto* b = o->getComponent<RigidBody>(); b && b->isActiveAndEnabled()) return b;
  return nullptr;
}

// Works from the settings and transform alone, so it also answers for a collider that is not live.
ColliderBounds Collider::bounds() const {
  Outline shape;
  if (!outline(shape)) return {glm::vec2(transform().position()), glm::vec2(0.0f)};
  const Affine2 a = Affine2::of(transform());
  // Starts inside out, so the first point sets both corners.
  glm::vec2 lo(INFINITY), hi(-INFINITY);
  if (shape.circle) {
    const glm::vec2 c = a.apply(shape.center);
    // With scales 2 and 3, a radius of 0.5 becomes 1.5.
    const float r = shape.radius * a.maxScale();
    lo = c - glm::vec2(r);
    hi = c + glm::vec2(r);
  } else {
    for (const auto& piece : shape.pieces)
      for (glm::vec2 p : piece) {
        // Every corner is transformed, as rotation can make any of them the extreme: a 2 by 1 box
        // turned 90 degrees has extents (0.5, 1).
        const glm::vec2 w = a.apply(p);
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
      }
  }
  return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

// ---------------------------------------------------------------- BoxCollider

void BoxCollider::reflect(ClassBuilder<BoxCollider>& c) {
  c.field("size", &BoxCollider::size).validate([](const BoxCollider& b, std::vector<std::string>& problems) {
    if (b.size->x < 0 || b.size->y < 0) problems.push_back("size: must not be negative, got " + vecText(b.size));
  });
}

bool BoxCollider::outline(Outline& out) const {
  // A zero size gives no shape but is no problem either, so the world logs nothing for it.
  if (problem() || size->x <= 0 || size->y <= 0) return false;
  const glm::vec2 h = size.value() * 0.5f;
  const glm::vec2 offset = this->offset;
  out.circle = false;
  // Counter-clockwise from the lower left: size (2, 1) without offset gives (-1, -0.5), (1, -0.5),
  // (1, 0.5), (-1, 0.5).
  out.pieces.assign(1, {offset + glm::vec2(-h.x, -h.y), offset + glm::vec2(h.x, -h.y), offset + glm::vec2(h.x, h.y),
                        offset + glm::vec2(-h.x, h.y)});
  return true;
}

// isTrigger is left out on purpose of the key: the world compares it separately and flips the
// sensor flag on existing fixtures without a rebuild.
std::uint64_t BoxCollider::settingsKey() const {
  KeyHash k;
  k.add(size.value());
  k.add(offset.value());
  return k.h;
}

const char* BoxCollider::problem() const {
  const glm::vec2 size = this->size;
  // NaN passes both sign tests, so isfinite is needed to stop it. The text follows "has" in the
  // world's warning.
  return size.x < 0 || size.y < 0 || !std::isfinite(size.x) || !std::isfinite(size.y) ? "a negative size" : nullptr;
}

// ---------------------------------------------------------------- CircleCollider

void CircleCollider::reflect(ClassBuilder<CircleCollider>& c) {
  c.field("radius", &CircleCollider::radius).validate([](const CircleCollider& cc, std::vector<std::string>& problems) {
    if (cc.radius < 0) problems.push_back("radius: must not be negative, got " + std::to_string(cc.radius));
  });
}

bool CircleCollider::outline(Outline& out) const {
  if (problem() || radius <= 0) return false;
  out.pieces.clear();
  out.circle = true;
  out.center = offset;
  out.radius = radius;
  return true;
}

std::uint64_t CircleCollider::settingsKey() const {
  KeyHash k;
  k.add(radius.value());
  k.add(offset.value());
  return k.h;
}

const char* CircleCollider::problem() const {
  return radius < 0 || !std::isfinite(radius) ? "a negative radius" : nullptr;
}

// ---------------------------------------------------------------- PolygonCollider

void PolygonCollider::reflect(ClassBuilder<PolygonCollider>& c) {
  c.field("points", &PolygonCollider::points)
      .validate([](const PolygonCollider& p, std::vector<std::string>& problems) {
        if (p.points->size() < 3)
          problems.push_back("points: a polygon needs at least three points, got " + std::to_string(p.points->size()));
        else if (p.problem())
          problems.push_back(std::string("points: ") + p.problem());
      });
}

bool PolygonCollider::outline(Outline& out) const {
  const std::vector<glm::vec2>& points = this->points;
  const glm::vec2 offset = this->offset;
  if (points.size() < 3) return false;
  std::vector<glm::vec2> ring;
  ring.reserve(points.size());
  for (glm::vec2 p : points) ring.push_back(p + offset);
  out.circle = false;
  // A convex ring of up to eight points stays one piece; others become triangles.
  out.pieces = convexPieces(ring);
  return !out.pieces.empty();
}

std::uint64_t PolygonCollider::settingsKey() const {
  KeyHash k;
  const std::vector<glm::vec2>& points = this->points;
  k.add(offset.value());
  const std::size_t n = points.size();
  k.add(n);
  if (n) k.add(points.data(), n * sizeof(glm::vec2));
  return k.h;
}

const char* PolygonCollider::problem() const {
  const std::vector<glm::vec2>& points = this->points;
  if (points.size() < 3) return "fewer than three points";
  for (glm::vec2 p : points)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return "a point that is not a number";
  std::vector<glm::vec2> ring(points.begin(), points.end());
  // Makes the same cut as outline(), without the offset, since a shift leaves the area unchanged.
  if (convexPieces(ring).empty()) return "the points enclose no area";
  return nullptr;
}

// ---------------------------------------------------------------- RigidBody

void RigidBody::reflect(ClassBuilder<RigidBody>& c) {
  c.field("bodyType", &RigidBody::bodyType)
      .field("gravityScale", &RigidBody::gravityScale)
      .field("velocity", &RigidBody::velocity)
      .field("angularVelocity", &RigidBody::angularVelocity)
      .field("mass", &RigidBody::mass)
      .field("drag", &RigidBody::drag)
      .field("angularDrag", &RigidBody::angularDrag)
      .field("freezeRotation", &RigidBody::freezeRotation)
      .validate([](const RigidBody& b, std::vector<std::string>& problems) {
        // Written as a negation so that NaN is reported too.
        if (!(b.mass > 0)) problems.push_back("mass: must be greater than 0, got " + std::to_string(b.mass));
      });
}

// Colliders already live on or below this object are moved onto the new body, so either may be
// enabled first.
void RigidBody::onEnable() {
  if (PhysicsWorld* w = PhysicsWorld::current()) w->bodyLive(*this);
}

void RigidBody::onDisable() {
  if (slot_ >= 0)
    if (PhysicsWorld* w = PhysicsWorld::current()) w->bodyGone(*this);
}

// A live body is synced before the impulse, so a velocity just set by code is kept. Otherwise the
// field changes directly: impulse (6, 0) at mass 2 adds (3, 0), and a mass not above 0 drops the
// impulse.
void RigidBody::addImpulse(glm::vec2 impulse) {
  PhysicsWorld* w = PhysicsWorld::current();
  if (slot_ >= 0 && w) {
    w->addImpulse(*this, impulse);
  } else if (mass > 0) {
    velocity += impulse / mass;  // not simulated yet: the body starts with it
  }
}

void registerPhysicsClasses() {
  registerClass<Collider>();
  registerClass<BoxCollider>();
  registerClass<CircleCollider>();
  registerClass<PolygonCollider>();
  registerClass<RigidBody>();
}

}  // namespace ph
