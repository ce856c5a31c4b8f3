#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <map>

#include "platform/core/loader.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/physics/shape_math.h"

namespace ph {

namespace {

constexpr float kTouch = 1e-5f;      // shapes this close count as overlapping (touching counts)
constexpr float kRayLimit = 1.0e6f;  // an unlimited ray stops here, far beyond any scene
constexpr float kSameLocal = 1e-4f;  // placement differences below this keep the built shape
constexpr double kTieGrid = 1e5;     // ray distances equal to 1e-5 are ties
// Placements and shapes beyond this many units from the origin are out of the physics' reach:
// floats there are too coarse, and Box2D's own checks stop the program on what overflows.
constexpr float kReach = 1.0e7f;

b2Vec2 toB2(glm::vec2 v) { return {v.x, v.y}; }
glm::vec2 fromB2(const b2Vec2& v) { return {v.x, v.y}; }

Collider* colliderOf(b2Fixture* f) { return reinterpret_cast<Collider*>(f->GetUserData().pointer); }

// The radius the distance test adds for a shape: circles are points with a radius, polygons
// are exact outlines (Box2D's skin left out).
float coreRadius(const b2Shape* s) { return s->GetType() == b2Shape::e_circle ? s->m_radius : 0.0f; }

bool shapesOverlap(const b2Shape* a, const b2Transform& ta, const b2Shape* b, const b2Transform& tb) {
  b2DistanceInput in;
  in.proxyA.Set(a, 0);
  in.proxyB.Set(b, 0);
  in.transformA = ta;
  in.transformB = tb;
  in.useRadii = false;
  b2SimplexCache cache;
  cache.count = 0;
  b2DistanceOutput out;
  b2Distance(&out, &cache, &in);
  return out.distance <= coreRadius(a) + coreRadius(b) + kTouch;
}

bool finite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

bool finite(const Affine2& a) {
  return std::isfinite(a.m[0][0]) && std::isfinite(a.m[0][1]) && std::isfinite(a.m[1][0]) && std::isfinite(a.m[1][1]) &&
         std::isfinite(a.t.x) && std::isfinite(a.t.y);
}

// A placement the physics can hold: numbers, no farther than kReach, no larger than kReach.
bool withinReach(const Affine2& a) {
  if (!finite(a)) return false;
  const float big = std::max({std::abs(a.t.x), std::abs(a.t.y), std::abs(a.m[0][0]), std::abs(a.m[0][1]),
                              std::abs(a.m[1][0]), std::abs(a.m[1][1])});
  return big <= kReach;
}

bool withinReach(glm::vec2 p) { return finite(p) && std::abs(p.x) <= kReach && std::abs(p.y) <= kReach; }

// The Box2D shapes of one collider at one placement.
struct Shapes {
  bool outlined = false;  // the collider has a shape at all
  std::vector<b2CircleShape> circles;
  std::vector<b2PolygonShape> polygons;
};

bool nearlyEqual(const Affine2& a, const Affine2& b) {
  for (int c = 0; c < 2; ++c)
    for (int r = 0; r < 2; ++r)
      if (std::abs(a.m[c][r] - b.m[c][r]) > kSameLocal) return false;
  return std::abs(a.t.x - b.t.x) <= kSameLocal && std::abs(a.t.y - b.t.y) <= kSameLocal;
}

template <class F>
struct QueryFn : b2QueryCallback {
  F fn;
  explicit QueryFn(F f) : fn(std::move(f)) {}
  bool ReportFixture(b2Fixture* f) override {
    fn(f);
    return true;
  }
};

void sortByCreation(std::vector<Collider*>& v) {
  std::sort(v.begin(), v.end(), [](Collider* a, Collider* b) { return a->creationIndex() < b->creationIndex(); });
  v.erase(std::unique(v.begin(), v.end()), v.end());
}

enum class Contact { Enter, Stay, Exit };

void sendContact(Collider& self, Collider& other, Contact kind) {
  forEachLiveBehaviour(self.object(), [&](Behaviour& b) {
    switch (kind) {
      case Contact::Enter:
        b.onTriggerEnter(other);
        break;
      case Contact::Stay:
        b.onTriggerStay(other);
        break;
      case Contact::Exit:
        b.onTriggerExit(other);
        break;
    }
  });
}

}  // namespace

struct PhysicsWorld::Impl {
  struct Entry {
    Collider* collider = nullptr;
    Transform* transform = nullptr;  // the collider's, followed while live
    b2Body* body = nullptr;  // the body its fixtures sit on: its rigid body's, or a shared static one
    int rigid = -1;             // the rigid body entry it moves with
    std::vector<b2Fixture*> fixtures;
    Affine2 builtLocal;  // placement relative to the body that the fixtures were made for
    unsigned long seenVersion = 0;
    std::uint64_t seenKey = 0;
    bool built = false;
    bool sensor = false;
    bool warned = false;
    bool placementTold = false;
  };
  struct Body {
    RigidBody* rb = nullptr;
    b2Body* body = nullptr;
    unsigned long writtenVersion = 0;  // transform version after our own write-back
    glm::vec2 lastVelocity{0.0f};
    float lastAngular = 0;
    bool held = false;  // placed out of reach by code: static at its last valid place meanwhile
    bool told = false;
  };
  struct Pair {
    Ref<Collider> a, b;  // a was created first
  };
  using PairKey = std::pair<std::uint64_t, std::uint64_t>;

  b2World world{b2Vec2(0.0f, -9.81f)};
  // Colliders without a rigid body sit on static bodies at the origin, with their shapes placed in
  // the world: Box2D walks every body in each step, so a body per collider would make a room of
  // still objects cost a step in proportion to its size. One body holds the colliders of a run of
  // kStaticRun entry slots, which keeps its fixture list (walked to remove one) short.
  static constexpr int kStaticRun = 64;
  std::vector<b2Body*> staticBodies;
  std::vector<Entry> entries;
  std::vector<int> freeEntries;
  std::vector<Body> bodies;
  std::vector<int> freeBodies;
  // Went live in this frame (and the frame): their settings are checked at every query, so code
  // may fit a new collider right after adding it.
  std::vector<std::pair<Collider*, long>> recent;
  std::map<PairKey, Pair> pairs;
  std::vector<Transform*> moved;  // taken from the transforms' list at each sync
  std::vector<int> movedSlots;
  std::uint64_t seenSettingWrites = ~0ull;
  long seenFrame = -1;

  ~Impl() {
    for (Entry& e : entries)
      if (e.collider) {
        e.collider->slot_ = -1;
        e.transform->follow(false);
      }
    for (Body& b : bodies)
      if (b.rb) b.rb->slot_ = -1;
  }

  static Frame2 bodyFrame(const b2Body* b) { return {fromB2(b->GetPosition()), b->GetAngle()}; }

  // ---- bodies and fixtures ----

  void dropFixtures(Entry& e) {
    for (b2Fixture* f : e.fixtures) e.body->DestroyFixture(f);
    e.fixtures.clear();
    e.built = false;
  }

  b2Body* staticBodyFor(const Entry& e) {
    const std::size_t run = std::size_t(&e - entries.data()) / kStaticRun;
    if (staticBodies.size() <= run) staticBodies.resize(run + 1, nullptr);
    if (!staticBodies[run]) {
      b2BodyDef def;
      def.type = b2_staticBody;
      staticBodies[run] = world.CreateBody(&def);
    }
    return staticBodies[run];
  }

  // Puts the collider on its rigid body, or on the shared static body of its run.
  void bind(Entry& e) {
    if (e.body) dropFixtures(e);
    RigidBody* rb = e.collider->attachedRigidBody();
    if (rb && rb->slot_ >= 0) {
      e.rigid = rb->slot_;
      e.body = bodies[std::size_t(rb->slot_)].body;
    } else {
      e.rigid = -1;
      e.body = staticBodyFor(e);
    }
  }

  // The collider's shapes at `local`; false when a point or radius lies out of reach (a huge size
  // or scale), so the caller keeps what it has.
  static bool makeShapes(const Collider& c, const Affine2& local, Shapes& out) {
    Collider::Outline shape;
    out.outlined = c.outline(shape);
    if (!out.outlined) return true;
    if (shape.circle) {
      b2CircleShape circle;
      const glm::vec2 at = local.apply(shape.center);
      const float radius = shape.radius * local.maxScale();
      if (!withinReach(at) || !(radius <= kReach)) return false;
      circle.m_p = toB2(at);
      circle.m_radius = radius;
      if (circle.m_radius > kWeld * 0.5f) out.circles.push_back(circle);
      return true;
    }
    for (const auto& piece : shape.pieces) {
      std::vector<glm::vec2> pts;
      for (glm::vec2 p : piece) {
        pts.push_back(local.apply(p));
        if (!withinReach(pts.back())) return false;
      }
      // A flat projection (a door turned edge-on) or a mirror may spoil the piece: check again.
      for (const auto& part : convexPieces(pts)) {
        b2Vec2 v[kMaxPieceVertices];
        const int n = int(std::min(part.size(), kMaxPieceVertices));
        for (int i = 0; i < n; ++i) v[i] = toB2(part[std::size_t(i)]);
        out.polygons.emplace_back();
        out.polygons.back().Set(v, n);
      }
    }
    return true;
  }

  void build(Entry& e, const Affine2& local, const Shapes& shapes) {
    if (!e.fixtures.empty()) dropFixtures(e);
    Collider& c = *e.collider;
    e.builtLocal = local;
    e.built = true;
    e.sensor = c.isTrigger;
    if (!shapes.outlined) {
      if (const char* p = c.problem(); p && !e.warned) {
        e.warned = true;
        log::warning("Physics: " + objectPath(c.object()) + ": " + c.classInfo().name + " has " + p +
                     "; the object has no collider");
      }
      if (e.rigid >= 0) applyMass(bodies[std::size_t(e.rigid)]);
      return;
    }
    b2FixtureDef def;
    def.isSensor = c.isTrigger;
    def.density = 1.0f;
    def.friction = 0.4f;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    for (const b2CircleShape& circle : shapes.circles) {
      def.shape = &circle;
      e.fixtures.push_back(e.body->CreateFixture(&def));
    }
    for (const b2PolygonShape& poly : shapes.polygons) {
      def.shape = &poly;
      e.fixtures.push_back(e.body->CreateFixture(&def));
    }
    if (e.rigid >= 0) applyMass(bodies[std::size_t(e.rigid)]);
  }

  // A placement out of reach (not a number, or too far or too large) never reaches Box2D: the
  // collider keeps the shape and place it last had, and the log says so once.
  void holdPlace(Entry& e) {
    if (e.placementTold) return;
    if (e.rigid >= 0 && bodies[std::size_t(e.rigid)].held) return;  // its body says so
    e.placementTold = true;
    const Collider& c = *e.collider;
    log::warning("Physics: " + objectPath(c.object()) + ": " + c.classInfo().name +
                 " is placed out of reach (not a number, or beyond 1e7 units); " +
                 (e.built ? "it keeps its last valid place" : "it has no shape until it is placed well"));
  }

  // Box2D derives mass from the shapes; the design gives each body a mass of its own.
  static void applyMass(Body& b) {
    if (!b.body || b.body->GetType() != b2_dynamicBody) return;
    b.body->ResetMassData();
    b2MassData md;
    b.body->GetMassData(&md);
    const float mass = b.rb->mass > 0 ? b.rb->mass : 1.0f;
    if (md.mass > 0) md.I *= mass / md.mass;
    md.mass = mass;
    b.body->SetMassData(&md);
  }

  // Brings one collider to its transform and, with `settings`, to its shape settings.
  void syncEntry(Entry& e, bool force, bool settings = true) {
    const Transform& t = *e.transform;
    const unsigned long v = t.version();
    if (!force && !settings && e.built && v == e.seenVersion) return;
    Collider& c = *e.collider;
    const std::uint64_t key = settings || !e.built ? c.settingsKey() : e.seenKey;
    if (c.isTrigger != e.sensor) {
      for (b2Fixture* f : e.fixtures) f->SetSensor(c.isTrigger);
      e.sensor = c.isTrigger;
    }
    if (!force && e.built && v == e.seenVersion && key == e.seenKey) return;
    // Not marked as seen while out of reach, so it is looked at again until placed well.
    const Affine2 a = Affine2::of(t);
    if (!withinReach(a)) return holdPlace(e);
    // A static collider's shape is placed in the world: its body stands at the origin.
    const Affine2 local = e.rigid >= 0 ? bodyFrame(e.body).local(a) : a;
    if (!withinReach(local)) return holdPlace(e);
    // A static one is built anew on any move, so it stands exactly where its transform says.
    const bool same = e.rigid >= 0 ? nearlyEqual(local, e.builtLocal) : local.m == e.builtLocal.m && local.t == e.builtLocal.t;
    if (force || !e.built || key != e.seenKey || !same) {
      Shapes shapes;
      if (!makeShapes(c, local, shapes)) return holdPlace(e);
      build(e, local, shapes);
    }
    e.seenVersion = v;
    e.seenKey = key;
  }

  static void tellHeld(Body& b) {
    if (b.told) return;
    b.told = true;
    log::warning("Physics: " + objectPath(b.rb->object()) +
                 ": RigidBody is placed out of reach (not a number, or beyond 1e7 units); it holds still at its "
                 "last valid place until placed well");
  }

  // Brings a rigid body to code's changes: a moved transform, a new velocity, changed settings.
  void syncBody(Body& b) {
    RigidBody& rb = *b.rb;
    const Transform& t = rb.transform();
    if (t.version() != b.writtenVersion) {
      const Affine2 a = Affine2::of(t);
      b.held = !withinReach(a);
      if (b.held) {
        tellHeld(b);
      } else {
        const Frame2 f = Frame2::of(a);
        b.body->SetTransform(toB2(f.p), f.angle);
      }
      b.writtenVersion = t.version();
    }
    // A held body is static, so it stays exactly where it was and is still found there.
    const b2BodyType type = b.held                                ? b2_staticBody
                            : rb.bodyType == BodyType::Kinematic ? b2_kinematicBody
                                                                  : b2_dynamicBody;
    if (b.body->GetType() != type) {
      b.body->SetType(type);
      applyMass(b);
    }
    if (rb.velocity != b.lastVelocity && std::isfinite(rb.velocity.x) && std::isfinite(rb.velocity.y)) {
      b.body->SetLinearVelocity(toB2(rb.velocity));
      b.lastVelocity = rb.velocity;
    }
    if (rb.angularVelocity != b.lastAngular && std::isfinite(rb.angularVelocity)) {
      b.body->SetAngularVelocity(glm::radians(rb.angularVelocity));
      b.lastAngular = rb.angularVelocity;
    }
    if (std::isfinite(rb.gravityScale)) b.body->SetGravityScale(rb.gravityScale);
    b.body->SetLinearDamping(std::max(0.0f, rb.drag));
    b.body->SetAngularDamping(std::max(0.0f, rb.angularDrag));
    if (b.body->IsFixedRotation() != rb.freezeRotation) b.body->SetFixedRotation(rb.freezeRotation);
    if (b.body->GetMass() != (rb.mass > 0 ? rb.mass : 1.0f)) applyMass(b);
  }

  // Follows the transforms that moved, and the settings when any collider's were assigned since
  // the last look; with `all`, every collider's settings now. A frame in which nothing moved and
  // no setting changed looks at no collider; one in which one item moved, at that item's.
  void syncAll(bool all = false) {
    const long frame = Engine::hasInstance() ? Engine::get().time().frameCount : 0;
    // Colliders that went live in an earlier frame are checked like all others from now on.
    if (frame != seenFrame)
      recent.erase(std::remove_if(recent.begin(), recent.end(), [&](const auto& r) { return r.second != frame; }),
                   recent.end());
    for (Body& b : bodies)
      if (b.rb) syncBody(b);
    const bool settings = all || ColliderSettingWrites::count != seenSettingWrites;
    Transform::takeMoved(moved);
    if (settings) {
      for (Entry& e : entries)
        if (e.collider) syncEntry(e, false, true);
    } else if (!moved.empty()) {
      // In slot order, as a walk of every collider would go.
      movedSlots.clear();
      for (Transform* t : moved)
        for (const auto& comp : t->object().components())
          if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->slot_ >= 0) movedSlots.push_back(c->slot_);
      std::sort(movedSlots.begin(), movedSlots.end());
      movedSlots.erase(std::unique(movedSlots.begin(), movedSlots.end()), movedSlots.end());
      for (int slot : movedSlots) syncEntry(entries[std::size_t(slot)], false, false);
    }
    if (!settings) syncRecent();
    seenSettingWrites = ColliderSettingWrites::count;
    seenFrame = frame;
  }

  void syncRecent() {
    for (const auto& [c, since] : recent)
      if (c->slot_ >= 0) syncEntry(entries[std::size_t(c->slot_)], false);
  }

  // Before a query: the moved colliders and changed settings, and the colliders new in this frame.
  void prepareQuery() {
    const long frame = Engine::hasInstance() ? Engine::get().time().frameCount : 0;
    if (frame != seenFrame || Transform::anyMoved() || ColliderSettingWrites::count != seenSettingWrites)
      syncAll();
    else
      syncRecent();
  }

  // Writes what the step did back into the transforms and the velocity fields.
  void writeBack() {
    for (Body& b : bodies) {
      if (!b.rb || b.held) continue;
      RigidBody& rb = *b.rb;
      Transform& t = rb.transform();
      const Frame2 before = Frame2::of(Affine2::of(t));
      const glm::vec2 p = fromB2(b.body->GetPosition());
      const float angle = b.body->GetAngle();
      if (!withinReach(p) || !std::isfinite(angle)) {  // the step ran away: back to where it was, at rest
        b.body->SetTransform(toB2(before.p), before.angle);
        b.body->SetLinearVelocity(b2Vec2_zero);
        b.body->SetAngularVelocity(0);
        tellHeld(b);
        continue;
      }
      if (p != before.p) {
        const glm::vec3 w = t.position();
        t.setPosition({p.x, p.y, w.z});
      }
      const float turn = angle - before.angle;
      if (std::abs(std::remainder(turn, 2.0f * glm::pi<float>())) > 1e-6f)
        t.setRotation(glm::angleAxis(turn, glm::vec3(0, 0, 1)) * t.rotation());
      b.writtenVersion = t.version();
      rb.velocity = fromB2(b.body->GetLinearVelocity());
      rb.angularVelocity = glm::degrees(b.body->GetAngularVelocity());
      b.lastVelocity = rb.velocity;
      b.lastAngular = rb.angularVelocity;
    }
  }

  // ---- triggers ----

  std::map<PairKey, Pair> overlappingTriggerPairs() {
    std::map<PairKey, Pair> now;
    if (bodies.size() == freeBodies.size()) return now;  // no rigid body: no contacts to look for
    for (Entry& e : entries) {
      if (!e.collider || e.rigid < 0) continue;
      for (b2Fixture* f : e.fixtures) {
        QueryFn q([&](b2Fixture* g) {
          Collider* other = colliderOf(g);
          if (other == e.collider || g->GetBody() == f->GetBody()) return;
          if (!e.collider->isTrigger && !other->isTrigger) return;
          if (!shapesOverlap(f->GetShape(), f->GetBody()->GetTransform(), g->GetShape(), g->GetBody()->GetTransform()))
            return;
          Collider* a = e.collider;
          Collider* b = other;
          if (b->creationIndex() < a->creationIndex()) std::swap(a, b);
          now.emplace(PairKey{a->creationIndex(), b->creationIndex()}, Pair{a, b});
        });
        world.QueryAABB(&q, f->GetAABB(0));
      }
    }
    return now;
  }

  struct ContactEvent {
    Ref<Collider> a, b;
    Contact kind;
  };

  static void dispatch(const std::vector<ContactEvent>& events) {
    for (const ContactEvent& ev : events) {
      Collider* a = ev.a.get();
      Collider* b = ev.b.get();
      if (!a || !b) continue;
      // An enter or stay whose collider went away in an earlier callback is dropped: its exit was sent.
      if (ev.kind != Contact::Exit && (a->slot_ < 0 || b->slot_ < 0)) continue;
      sendContact(*a, *b, ev.kind);
      if (Collider* a2 = ev.a.get(); a2 && ev.b.get()) sendContact(*b, *a2, ev.kind);
    }
  }

  void triggers() {
    auto now = overlappingTriggerPairs();
    std::vector<ContactEvent> events;
    auto oldIt = pairs.begin();
    auto newIt = now.begin();
    while (oldIt != pairs.end() || newIt != now.end()) {
      if (newIt == now.end() || (oldIt != pairs.end() && oldIt->first < newIt->first)) {
        events.push_back({oldIt->second.a, oldIt->second.b, Contact::Exit});
        ++oldIt;
      } else if (oldIt == pairs.end() || newIt->first < oldIt->first) {
        events.push_back({newIt->second.a, newIt->second.b, Contact::Enter});
        ++newIt;
      } else {
        events.push_back({newIt->second.a, newIt->second.b, Contact::Stay});
        ++oldIt;
        ++newIt;
      }
    }
    pairs = std::move(now);
    dispatch(events);
  }

  // A collider left: its contacts end now, while both colliders still exist.
  void endContactsOf(Collider& c) {
    std::vector<ContactEvent> events;
    for (auto it = pairs.begin(); it != pairs.end();) {
      if (it->second.a.get() == &c || it->second.b.get() == &c) {
        events.push_back({it->second.a, it->second.b, Contact::Exit});
        it = pairs.erase(it);
      } else {
        ++it;
      }
    }
    dispatch(events);
  }
};

// ---------------------------------------------------------------- service

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::install(Engine& engine) {
  return installBeforeLive<PhysicsWorld, Collider>(engine, "the physics service is installed after colliders went live");
}

PhysicsWorld* PhysicsWorld::current() { return Engine::hasInstance() ? Engine::get().system<PhysicsWorld>() : nullptr; }

void PhysicsWorld::colliderLive(Collider& c) {
  if (c.slot_ >= 0) return;
  Impl& m = *impl_;
  int slot;
  if (!m.freeEntries.empty()) {
    slot = m.freeEntries.back();
    m.freeEntries.pop_back();
  } else {
    slot = int(m.entries.size());
    m.entries.emplace_back();
  }
  Impl::Entry& e = m.entries[std::size_t(slot)];
  e = Impl::Entry{};
  e.collider = &c;
  e.transform = &c.transform();
  e.transform->follow(true);
  c.slot_ = slot;
  m.bind(e);
  m.syncEntry(e, true);
  m.recent.push_back({&c, Engine::get().time().frameCount});
}

void PhysicsWorld::colliderGone(Collider& c) {
  if (c.slot_ < 0) return;
  Impl& m = *impl_;
  m.endContactsOf(c);
  if (c.slot_ < 0) return;  // a callback already took it out
  Impl::Entry& e = m.entries[std::size_t(c.slot_)];
  if (e.body) m.dropFixtures(e);
  e.transform->follow(false);
  if (e.rigid >= 0) Impl::applyMass(m.bodies[std::size_t(e.rigid)]);
  m.freeEntries.push_back(c.slot_);
  e = Impl::Entry{};
  c.slot_ = -1;
  m.recent.erase(std::remove_if(m.recent.begin(), m.recent.end(), [&](const auto& r) { return r.first == &c; }),
                 m.recent.end());
}

void PhysicsWorld::bodyLive(RigidBody& rb) {
  if (rb.slot_ >= 0) return;
  Impl& m = *impl_;
  int slot;
  if (!m.freeBodies.empty()) {
    slot = m.freeBodies.back();
    m.freeBodies.pop_back();
  } else {
    slot = int(m.bodies.size());
    m.bodies.emplace_back();
  }
  Impl::Body& b = m.bodies[std::size_t(slot)];
  b = Impl::Body{};
  b.rb = &rb;
  b2BodyDef def;
  def.type = rb.bodyType == BodyType::Kinematic ? b2_kinematicBody : b2_dynamicBody;
  const Affine2 a = Affine2::of(rb.transform());
  if (withinReach(a)) {
    const Frame2 f = Frame2::of(a);
    def.position = toB2(f.p);
    def.angle = f.angle;
  } else {  // at the origin and static, without shape, until placed well
    b.held = true;
    def.type = b2_staticBody;
    Impl::tellHeld(b);
  }
  // Box2D stops the program on numbers that are not numbers: such values start at rest.
  if (finite(rb.velocity)) def.linearVelocity = toB2(rb.velocity);
  if (std::isfinite(rb.angularVelocity)) def.angularVelocity = glm::radians(rb.angularVelocity);
  if (std::isfinite(rb.gravityScale)) def.gravityScale = rb.gravityScale;
  def.fixedRotation = rb.freezeRotation;
  def.linearDamping = std::max(0.0f, rb.drag);
  def.angularDamping = std::max(0.0f, rb.angularDrag);
  b.body = m.world.CreateBody(&def);
  b.writtenVersion = rb.transform().version();
  b.lastVelocity = rb.velocity;
  b.lastAngular = rb.angularVelocity;
  rb.slot_ = slot;
  Impl::applyMass(b);
  for (Collider* c : rb.object().getComponentsInChildren<Collider>(false))
    if (c->slot_ >= 0 && c->attachedRigidBody() == &rb) {
      Impl::Entry& e = m.entries[std::size_t(c->slot_)];
      m.bind(e);
      m.syncEntry(e, true);
    }
}

void PhysicsWorld::bodyGone(RigidBody& rb) {
  if (rb.slot_ < 0) return;
  Impl& m = *impl_;
  const int slot = rb.slot_;
  Impl::Body& b = m.bodies[std::size_t(slot)];
  for (Impl::Entry& e : m.entries)
    if (e.collider && e.rigid == slot) {
      m.dropFixtures(e);
      e.body = nullptr;
      e.rigid = -1;
    }
  rb.slot_ = -1;  // so the colliders no longer find it
  for (Impl::Entry& e : m.entries)
    if (e.collider && !e.body) {
      m.bind(e);
      m.syncEntry(e, true);
    }
  m.world.DestroyBody(b.body);
  b = Impl::Body{};
  m.freeBodies.push_back(slot);
}

void PhysicsWorld::addImpulse(RigidBody& rb, glm::vec2 impulse) {
  if (rb.slot_ < 0 || !std::isfinite(impulse.x) || !std::isfinite(impulse.y)) return;
  Impl::Body& b = impl_->bodies[std::size_t(rb.slot_)];
  impl_->syncBody(b);
  b.body->ApplyLinearImpulseToCenter(toB2(impulse), true);
  rb.velocity = fromB2(b.body->GetLinearVelocity());
  b.lastVelocity = rb.velocity;
}

bool PhysicsWorld::colliderHasShape(const Collider& c) {
  if (c.slot_ < 0) return false;
  impl_->prepareQuery();
  return !impl_->entries[std::size_t(c.slot_)].fixtures.empty();
}

void PhysicsWorld::sync() { impl_->syncAll(true); }

void PhysicsWorld::fixedStep(float dt) {
  Impl& m = *impl_;
  m.syncAll();
  const glm::vec2 g = Engine::get().project().gravity;
  m.world.SetGravity(toB2(g));
  m.world.Step(dt, 8, 3);
  m.writeBack();
  Transform::takeMoved(m.moved);  // the write-back moved only what the bodies already hold
  m.triggers();
}

void PhysicsWorld::sceneUnloading() {
  impl_->pairs.clear();  // the scene goes as a whole: no exits
  pressed_.reset();
}

void PhysicsWorld::dumpState(Json& root, const WriteContext& ctx) const {
  std::size_t colliders = 0, bodies = 0;
  for (const auto& e : impl_->entries) colliders += e.collider != nullptr;
  for (const auto& b : impl_->bodies) bodies += b.rb != nullptr;
  Json j = {{"colliders", colliders}, {"bodies", bodies}, {"triggerContacts", impl_->pairs.size()}};
  j["pressed"] = pressed_ ? Json(ctx.pathOf(*pressed_.get())) : Json(nullptr);
  root["physics"] = std::move(j);
}

// ---------------------------------------------------------------- queries

std::vector<Collider*> PhysicsWorld::overlapCircle(glm::vec2 center, float radius, LayerMask mask) {
  // A place or size gone wrong in code asks about nothing (Box2D would take it for everywhere).
  if (!finite(center) || !std::isfinite(radius)) return {};
  Impl& m = *impl_;
  m.prepareQuery();
  radius = std::max(0.0f, radius);
  b2CircleShape probe;
  probe.m_p.SetZero();
  probe.m_radius = radius;
  b2Transform at;
  at.Set(toB2(center), 0.0f);
  std::vector<Collider*> out;
  QueryFn q([&](b2Fixture* f) {
    const b2Shape* s = f->GetShape();
    const b2Transform& xf = f->GetBody()->GetTransform();
    if (s->GetType() == b2Shape::e_circle) {
      // In double, so enormous radii and distances do not overflow to a match.
      const b2Vec2 d = b2Mul(xf, static_cast<const b2CircleShape*>(s)->m_p) - at.p;
      const double reach = double(radius) + s->m_radius + kTouch;
      if (double(d.x) * d.x + double(d.y) * d.y > reach * reach) return;
    } else if (!shapesOverlap(&probe, at, s, xf)) {
      return;
    }
    Collider* c = colliderOf(f);
    if (mask.contains(c->object().layer())) out.push_back(c);
  });
  b2AABB box;
  box.lowerBound = toB2(center - glm::vec2(radius + kTouch));
  box.upperBound = toB2(center + glm::vec2(radius + kTouch));
  m.world.QueryAABB(&q, box);
  sortByCreation(out);
  return out;
}

std::vector<Collider*> PhysicsWorld::overlapPoint(glm::vec2 point, LayerMask mask) {
  if (!finite(point)) return {};
  Impl& m = *impl_;
  m.prepareQuery();
  std::vector<Collider*> out;
  const b2Vec2 p = toB2(point);
  QueryFn q([&](b2Fixture* f) {
    Collider* c = colliderOf(f);
    if (mask.contains(c->object().layer()) && f->TestPoint(p)) out.push_back(c);
  });
  b2AABB box;
  box.lowerBound = toB2(point - glm::vec2(kTouch));
  box.upperBound = toB2(point + glm::vec2(kTouch));
  m.world.QueryAABB(&q, box);
  sortByCreation(out);
  return out;
}

std::vector<Collider*> PhysicsWorld::overlapCollider(Collider& collider, LayerMask mask) {
  Impl& m = *impl_;
  m.prepareQuery();
  std::vector<Collider*> out;
  if (collider.slot_ < 0) return out;
  for (b2Fixture* f : m.entries[std::size_t(collider.slot_)].fixtures) {
    QueryFn q([&](b2Fixture* g) {
      Collider* c = colliderOf(g);
      if (c == &collider || !mask.contains(c->object().layer())) return;
      if (shapesOverlap(f->GetShape(), f->GetBody()->GetTransform(), g->GetShape(), g->GetBody()->GetTransform()))
        out.push_back(c);
    });
    m.world.QueryAABB(&q, f->GetAABB(0));
  }
  sortByCreation(out);
  return out;
}

std::vector<RaycastHit> PhysicsWorld::raycast(glm::vec2 origin, glm::vec2 direction, float distance, LayerMask mask) {
  std::vector<RaycastHit> hits;
  if (!finite(origin) || !finite(direction)) return hits;  // Box2D stops the program on such a ray
  // Shapes holding the origin are hit where the ray starts; a zero direction asks only that.
  for (Collider* c : overlapPoint(origin, mask)) hits.push_back({c, origin, glm::vec2(0.0f), 0.0f});
  if (!(glm::length(direction) > 1e-12f)) return hits;
  // Scaled first, so a huge direction does not overflow its length.
  const glm::vec2 scaled = direction / std::max(std::abs(direction.x), std::abs(direction.y));
  const glm::vec2 dir = scaled / glm::length(scaled);
  for (RaycastHit& h : hits) h.normal = -dir;
  if (!(distance > 0)) return hits;
  const float reach = std::min(distance, kRayLimit);
  // Far out, or very short, the end rounds to the start: the ray has no length and meets nothing
  // on its way (Box2D stops the program on such a ray).
  const glm::vec2 end = origin + dir * reach;
  if (!finite(end) || !(glm::dot(end - origin, end - origin) > 0)) return hits;

  struct Cast : b2RayCastCallback {
    std::map<Collider*, RaycastHit> best;
    LayerMask mask;
    const std::vector<RaycastHit>* inside = nullptr;
    float reach = 0;
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
      Collider* c = colliderOf(f);
      if (!mask.contains(c->object().layer())) return -1.0f;
      for (const RaycastHit& h : *inside)
        if (h.collider == c) return -1.0f;
      const float d = fraction * reach;
      auto it = best.find(c);
      if (it == best.end() || d < it->second.distance) best[c] = {c, fromB2(point), fromB2(normal), d};
      return 1.0f;  // keep going: every hit is wanted
    }
  } cast;
  cast.mask = mask;
  cast.inside = &hits;
  cast.reach = reach;
  impl_->world.RayCast(&cast, toB2(origin), toB2(end));
  std::vector<RaycastHit> along;
  for (auto& [c, h] : cast.best) along.push_back(h);
  std::sort(along.begin(), along.end(), [](const RaycastHit& a, const RaycastHit& b) {
    const long long da = std::llround(double(a.distance) * kTieGrid), db = std::llround(double(b.distance) * kTieGrid);
    if (da != db) return da < db;
    return a.collider->creationIndex() < b.collider->creationIndex();
  });
  hits.insert(hits.end(), along.begin(), along.end());
  return hits;
}

// ---------------------------------------------------------------- free functions

namespace physics {

std::vector<Collider*> overlapCircle(glm::vec2 center, float radius, LayerMask mask) {
  PhysicsWorld* w = PhysicsWorld::current();
  return w ? w->overlapCircle(center, radius, mask) : std::vector<Collider*>{};
}
std::vector<Collider*> overlapCircle(glm::vec2 center, float radius) {
  return overlapCircle(center, radius, Engine::get().project().defaultMask());
}
std::vector<Collider*> overlapPoint(glm::vec2 point, LayerMask mask) {
  PhysicsWorld* w = PhysicsWorld::current();
  return w ? w->overlapPoint(point, mask) : std::vector<Collider*>{};
}
std::vector<Collider*> overlapPoint(glm::vec2 point) {
  return overlapPoint(point, Engine::get().project().defaultMask());
}
std::vector<Collider*> overlapCollider(Collider& collider, LayerMask mask) {
  PhysicsWorld* w = PhysicsWorld::current();
  return w ? w->overlapCollider(collider, mask) : std::vector<Collider*>{};
}
std::vector<RaycastHit> raycast(glm::vec2 origin, glm::vec2 direction, float distance, LayerMask mask) {
  PhysicsWorld* w = PhysicsWorld::current();
  return w ? w->raycast(origin, direction, distance, mask) : std::vector<RaycastHit>{};
}
std::vector<RaycastHit> raycast(glm::vec2 origin, glm::vec2 direction, float distance) {
  return raycast(origin, direction, distance, Engine::get().project().defaultMask());
}

}  // namespace physics

}  // namespace ph
