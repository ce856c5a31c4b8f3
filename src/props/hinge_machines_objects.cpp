/*
 * Moves the target of an inverse-kinematics chain with the pointer and eases the part's own
 * rotation towards a focus point. The press stores the offset that later drags subtract, so it has
 * to come before them. The release lets the camera move again unless UI is raised.
 */
#include "props/hinge_machines_objects.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/codec.h"
#include "platform/input/input.h"
#include "props/props_services.h"

namespace playhouse {

using namespace ph;

namespace {
constexpr float kDegrees = 57.29578f;
constexpr float kTurnRate = 10.0f;  // share of the way to the facing turn per second
}  // namespace

void HingeMachinesObjects::reflect(ClassBuilder<HingeMachinesObjects>& c) {
  c.field("offset", &HingeMachinesObjects::offset)
      .field("curScreenPoint", &HingeMachinesObjects::curScreenPoint)
      .field("curPosition", &HingeMachinesObjects::curPosition)
      .field("IK_CCD", &HingeMachinesObjects::IK_CCD)
      .field("focusPoint", &HingeMachinesObjects::focusPoint);
  c.validate([](const HingeMachinesObjects& h, std::vector<std::string>& problems) {
    if (!h.IK_CCD) problems.push_back("IK_CCD: a hinge machine needs the target of its chain");
  });
}

void HingeMachinesObjects::onPointerDown() {
  if (props::uiRaised()) return;
  props::setCameraStop(true);
  if (Transform* target = IK_CCD.get()) offset = transform().position() - target->position();
}

void HingeMachinesObjects::onPointerDrag() {
  Transform* target = IK_CCD.get();
  if (!target) return;
  const glm::vec2 pointer = input::pointerPosition();
  curScreenPoint = glm::vec3(pointer.x, pointer.y, 0.0f);
  // Subtracting the offset keeps the grab spacing: with the part at x 5 and the target at x 3 the
  // offset is 2, so a pointer at world x 6 puts the target at 4.
  curPosition = props::screenToWorld(curScreenPoint) - offset;
  target->setPosition(curPosition);
  if (Transform* focus = focusPoint.get()) {
    const glm::vec3 own = transform().position(), f = focus->position();
    const float a = std::atan2(f.y - own.y, f.x - own.x) * kDegrees;
    // Clamped so a long frame cannot turn past the goal: 0.02 s gives a share of 0.2, and 0.1 s or
    // more gives 1, which completes the turn.
    const float t = std::clamp(Engine::get().time().deltaTime * kTurnRate, 0.0f, 1.0f);
    const glm::quat facing = glm::angleAxis(a / kDegrees, glm::vec3(0, 0, 1));
    transform().setRotation(glm::slerp(transform().rotation(), facing, t));
  }
}

void HingeMachinesObjects::onPointerUp() {
  if (!props::uiRaised()) props::setCameraStop(false);
}

}  // namespace playhouse
