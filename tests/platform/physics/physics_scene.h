/*
 * Builds a running engine for each physics test, with input and a physics world installed on it.
 * Tests make objects through the builders, which return the new object or collider so that its
 * settings can be changed further, then call steps to advance the engine or query the world
 * directly. The names overloads turn query results into object names in the order received, so one
 * comparison checks both content and order. Recorder sits on an object and keeps the callbacks it
 * gets, in order, for later comparison.
 */
#pragma once
// A small physics scene for the tests: a fresh engine with the input and physics services, and
// builders for objects with one collider each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"

namespace ph::test {

class PhysicsScene : public ::testing::Test {
 protected:
  PhysicsScene() {
    // The log capture outlives a single test, so lines left by an earlier one could satisfy a
    // later check.
    ph::log::clearCapture();
    input = &ph::Input::install(engine);
    world = &ph::PhysicsWorld::install(engine);
  }

  ph::SceneObject& object(const std::string& name, glm::vec2 at, ph::Transform* parent = nullptr) {
    ph::SceneObject& o = engine.createObject(name, parent);
    o.transform().setPosition({at.x, at.y, 0.0f});
    return o;
  }
  ph::BoxCollider& box(const std::string& name, glm::vec2 at, glm::vec2 size) {
    auto& c = object(name, at).addComponent<ph::BoxCollider>();
    c.size = size;
    return c;
  }
  ph::CircleCollider& circle(const std::string& name, glm::vec2 at, float radius) {
    auto& c = object(name, at).addComponent<ph::CircleCollider>();
    c.radius = radius;
    return c;
  }
  ph::PolygonCollider& polygon(const std::string& name, glm::vec2 at, std::vector<glm::vec2> points) {
    auto& c = object(name, at).addComponent<ph::PolygonCollider>();
    c.points = std::move(points);
    return c;
  }
  int layer(const char* name) { return engine.project().physicsLayer(name); }
  // A mask has one bit per layer: index 3 gives 1u << 3 = 8. The index must lie from 0 to 31.
  ph::LayerMask only(const char* name) { return ph::LayerMask{1u << layer(name)}; }
  ph::LayerMask defaults() { return engine.project().defaultMask(); }

  // Fixed frames of exactly one physics step each.
  void steps(int n) {
    for (int i = 0; i < n; ++i) engine.frame(engine.project().fixedStep);
  }

  static std::vector<std::string> names(const std::vector<ph::Collider*>& hits) {
    std::vector<std::string> out;
    for (ph::Collider* c : hits) out.push_back(c->name());
    return out;
  }
  static std::vector<std::string> names(const std::vector<ph::RaycastHit>& hits) {
    std::vector<std::string> out;
    for (const auto& h : hits) out.push_back(h.collider->name());
    return out;
  }

  ph::Engine engine;
  // Both point at what install returned in the constructor; the fixture does not delete them.
  ph::Input* input = nullptr;
  ph::PhysicsWorld* world = nullptr;
};

// Writes every callback it gets as "kind other" ("enter door", "down", ...).
class Recorder : public ph::Behaviour {
 public:
  std::vector<std::string> seen;
  void onTriggerEnter(ph::Collider& c) override { seen.push_back("enter " + c.name()); }
  void onTriggerStay(ph::Collider& c) override { seen.push_back("stay " + c.name()); }
  void onTriggerExit(ph::Collider& c) override { seen.push_back("exit " + c.name()); }
  void onPointerDown() override { seen.push_back("down"); }
  void onPointerDrag() override { seen.push_back("drag"); }
  void onPointerUp() override { seen.push_back("up"); }
};

}  // namespace ph::test
