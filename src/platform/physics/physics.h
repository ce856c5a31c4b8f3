#pragma once
// 2D physics: box, circle and polygon colliders, rigid bodies, queries by layer mask, trigger
// contacts and pointer callbacks on colliders. Box2D does the work behind this header.
//
// Every live collider (enabled, on an active object) takes part; objects without a rigid body are
// static and follow their transforms before every query and every fixed step. Query results come
// in collider creation order; ray hits nearest first, ties in creation order. Queries find trigger
// colliders too. Shapes are the projection of the object's x-y plane onto the screen, so rotation
// about x or y and non-uniform scale narrow a box as the camera shows it; a circle takes the larger
// of its two projected scales.
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/reflection.h"
#include "platform/core/types.h"

namespace ph {

class PhysicsWorld;
class RigidBody;

// A world-space axis-aligned box (x, y).
struct ColliderBounds {
  glm::vec2 center{0.0f};
  glm::vec2 extents{0.0f};  // half the size
  glm::vec2 min() const { return center - extents; }
  glm::vec2 max() const { return center + extents; }
  glm::vec2 size() const { return extents * 2.0f; }
  bool contains(glm::vec2 p) const;  // edges included
};

// Counts assignments to every collider's settings: the physics looks at the colliders' settings
// only when this has grown, not every frame.
struct ColliderSettingWrites {
  inline static std::uint64_t count = 0;
};

// A shape setting of a collider (`size`, `radius`, `points`, `offset`, `isTrigger`). It reads as its
// value; it changes by assigning a whole new value (`box.size = {2, 1}`), which the physics picks
// up at the next query or fixed step. Parts of it are read-only (`box.size->x`), so no change can
// slip past unseen.
template <class T>
class ColliderSetting {
 public:
  ColliderSetting() = default;
  ColliderSetting(T v) : v_(std::move(v)) {}  // NOLINT: implicit, a setting starts from its value
  ColliderSetting(const ColliderSetting&) = default;
  ColliderSetting& operator=(T v) {
    v_ = std::move(v);
    ++ColliderSettingWrites::count;
    return *this;
  }
  ColliderSetting& operator=(const ColliderSetting& other) { return *this = other.v_; }

  operator const T&() const { return v_; }  // NOLINT: implicit, it reads as its value
  const T& value() const { return v_; }
  const T* operator->() const { return &v_; }
  friend bool operator==(const ColliderSetting& a, const T& b) { return a.v_ == b; }

 private:
  T v_{};
};

// The common base of the colliders.
class Collider : public Component {
  PH_CLASS(Collider, Component)
  ~Collider() override;

  ColliderSetting<bool> isTrigger = false;  // reports trigger contacts and takes no part in collisions
  ColliderSetting<glm::vec2> offset{glm::vec2(0.0f)};  // shape centre in the object's local units

  ColliderBounds bounds() const;         // world box of the current shape; empty box when it has none
  bool hasShape() const;                 // false for bad settings (negative size, too few points) or a flat projection
  RigidBody* attachedRigidBody() const;  // the body it moves with, or null for a static collider
  std::uint64_t creationIndex() const { return creation_; }  // the order queries report in

  void onEnable() override;
  void onDisable() override;

 protected:
  friend class PhysicsWorld;
  // What each kind of collider tells the physics module.
  // The shape in the object's local units: one or more convex pieces, or a circle.
  struct Outline {
    std::vector<std::vector<glm::vec2>> pieces;  // counter-clockwise convex polygons
    bool circle = false;
    glm::vec2 center{0.0f};
    float radius = 0;
  };
  virtual bool outline(Outline& out) const = 0;            // false when the settings give no shape
  virtual std::uint64_t settingsKey() const = 0;           // changes whenever the shape settings change
  virtual const char* problem() const { return nullptr; }  // what is wrong with the settings, if anything

 private:
  std::uint64_t creation_ = nextCreation();
  int slot_ = -1;  // entry in the world while live
  static std::uint64_t nextCreation();
};

// A rectangle of `size` centred on `offset`.
class BoxCollider : public Collider {
  PH_CLASS(BoxCollider, Collider)
  ColliderSetting<glm::vec2> size{glm::vec2(1.0f, 1.0f)};  // local units; a negative size gives no shape (content error)

 private:
  bool outline(Outline& out) const override;
  std::uint64_t settingsKey() const override;
  const char* problem() const override;
};

// A circle of `radius` around `offset`.
class CircleCollider : public Collider {
  PH_CLASS(CircleCollider, Collider)
  ColliderSetting<float> radius = 0.5f;  // local units; negative gives no shape (content error)

 private:
  bool outline(Outline& out) const override;
  std::uint64_t settingsKey() const override;
  const char* problem() const override;
};

// A polygon through `points` (local units, either winding; concave ones are cut into triangles).
class PolygonCollider : public Collider {
  PH_CLASS(PolygonCollider, Collider)
  ColliderSetting<std::vector<glm::vec2>> points{
      std::vector<glm::vec2>{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}};

 private:
  bool outline(Outline& out) const override;
  std::uint64_t settingsKey() const override;
  const char* problem() const override;
};

enum class BodyType { Dynamic, Kinematic };
template <>
struct EnumNames<BodyType> {
  static constexpr std::pair<const char*, BodyType> values[] = {{"dynamic", BodyType::Dynamic},
                                                                {"kinematic", BodyType::Kinematic}};
};

// Moves its object (and the colliders on it and below it) in the fixed step. A dynamic body falls
// and collides; a kinematic one moves only by its velocity or by code moving its transform.
class RigidBody : public Component {
  PH_CLASS(RigidBody, Component)
  BodyType bodyType = BodyType::Dynamic;
  float gravityScale = 1.0f;
  glm::vec2 velocity{0.0f};   // world units a second; code may set it, the fixed step writes it back
  float angularVelocity = 0;  // degrees a second
  float mass = 1.0f;
  float drag = 0;             // linear damping
  float angularDrag = 0.05f;  // angular damping
  bool freezeRotation = false;

  void addImpulse(glm::vec2 impulse);  // world units: changes the velocity at once by impulse / mass

  void onEnable() override;
  void onDisable() override;

 private:
  friend class PhysicsWorld;
  int slot_ = -1;
};

// One hit of a ray.
struct RaycastHit {
  Collider* collider = nullptr;  // valid until the collider goes; keep a Ref<Collider> beyond this step
  glm::vec2 point{0.0f};         // where the ray enters the shape (the origin for shapes holding it)
  glm::vec2 normal{0.0f};        // surface normal there
  float distance = 0;            // from the origin, world units
};

// The pointer as the pointer stage reads it (screen pixels from the bottom-left).
struct PointerSample {
  bool down = false;  // went down this frame
  bool held = false;  // is down
  bool up = false;    // came up this frame
  glm::vec2 position{0.0f};
};

// The physics service. Install it before any collider goes live.
class PhysicsWorld : public System {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  // The engine's physics service, added when it is missing; call before any collider goes live.
  static PhysicsWorld& install(Engine& engine);
  static PhysicsWorld* current();  // the running engine's physics service, or null

  // ---- queries; masks filter by the object's physics layer ----
  std::vector<Collider*> overlapCircle(glm::vec2 center, float radius, LayerMask mask);
  std::vector<Collider*> overlapPoint(glm::vec2 point, LayerMask mask);
  // Every collider overlapping `collider` (itself excluded); empty when it is not live.
  std::vector<Collider*> overlapCollider(Collider& collider, LayerMask mask);
  // Every collider the ray meets within `distance` (infinity: unlimited), nearest first; shapes
  // that hold the origin come first at distance 0. A zero direction is a point query.
  std::vector<RaycastHit> raycast(glm::vec2 origin, glm::vec2 direction, float distance, LayerMask mask);
  // Brings every static collider to its transform now (queries and fixed steps do it themselves).
  void sync();

  // The object that took the current press (down, drag and up go to it), or null.
  SceneObject* pressedObject() const { return pressed_.get(); }

  void fixedStep(float dt) override;
  void pointer() override;
  void sceneUnloading() override;
  void dumpState(Json& root, const WriteContext& ctx) const override;

 private:
  // The components sign on and off; the runtime wires the drawing and the pointer in (physics_hooks.h).
  friend class Collider;
  friend class RigidBody;
  friend struct PhysicsHooks;
  void colliderLive(Collider& c);
  void colliderGone(Collider& c);
  void bodyLive(RigidBody& b);
  void bodyGone(RigidBody& b);
  void addImpulse(RigidBody& b, glm::vec2 impulse);
  bool colliderHasShape(const Collider& c);

  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::function<int(const SceneObject&, const SceneObject&)> drawOrder_;
  std::function<glm::vec2(glm::vec2)> screenToWorld_;
  std::function<PointerSample()> pointerSource_;
  Ref<SceneObject> pressed_;
};

// The same queries on the engine's physics service; empty results without one.
namespace physics {
inline constexpr float kUnlimited = 1.0e30f;  // a ray distance without limit
std::vector<Collider*> overlapCircle(glm::vec2 center, float radius, LayerMask mask);
std::vector<Collider*> overlapCircle(glm::vec2 center, float radius);  // default layers
std::vector<Collider*> overlapPoint(glm::vec2 point, LayerMask mask);
std::vector<Collider*> overlapPoint(glm::vec2 point);  // default layers
std::vector<Collider*> overlapCollider(Collider& collider, LayerMask mask);
std::vector<RaycastHit> raycast(glm::vec2 origin, glm::vec2 direction, float distance, LayerMask mask);
std::vector<RaycastHit> raycast(glm::vec2 origin, glm::vec2 direction, float distance = kUnlimited);  // default layers
}  // namespace physics

// Registers Collider, BoxCollider, CircleCollider, PolygonCollider and RigidBody.
void registerPhysicsClasses();

}  // namespace ph
