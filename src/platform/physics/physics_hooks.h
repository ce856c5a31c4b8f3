#pragma once
// What the physics module needs from the drawing and the pointer without including them. The
// runtime wires these in when it assembles an engine; tests set their own. Game code never does.
#include <functional>
#include <glm/glm.hpp>
#include <utility>

#include "platform/physics/physics.h"

namespace ph {

struct PhysicsHooks {
  // > 0 when `a` is drawn above `b` (the render module's compareDrawOrder). Without it the
  // collider created last wins a press.
  using DrawOrder = std::function<int(const SceneObject& a, const SceneObject& b)>;
  // Screen pixels to a world point (the main camera). Without it pixels are world units.
  using ScreenToWorld = std::function<glm::vec2(glm::vec2 screen)>;
  // Where the pointer stage reads the pointer; by default the Input service's primary pointer.
  using PointerSource = std::function<PointerSample()>;

  static void setDrawOrder(PhysicsWorld& w, DrawOrder order) { w.drawOrder_ = std::move(order); }
  static void setScreenToWorld(PhysicsWorld& w, ScreenToWorld convert) { w.screenToWorld_ = std::move(convert); }
  static void setPointerSource(PhysicsWorld& w, PointerSource source) { w.pointerSource_ = std::move(source); }
};

}  // namespace ph
