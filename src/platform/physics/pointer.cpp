#include "platform/input/input.h"
#include "platform/physics/physics.h"

namespace ph {

namespace {

PointerSample fromInput() {
  return {input::pointerDown(), input::pointerHeld(), input::pointerUp(), input::pointerPosition()};
}

}  // namespace

// The press goes to the collider under the pointer whose object is drawn on top; the drag (every
// later frame the pointer is held) and the release go to that same object wherever the pointer is.
void PhysicsWorld::pointer() {
  const PointerSample s = pointerSource_ ? pointerSource_() : fromInput();
  if (s.down) {
    pressed_.reset();
    const glm::vec2 world = screenToWorld_ ? screenToWorld_(s.position) : s.position;
    Collider* top = nullptr;
    for (Collider* c : overlapPoint(world, Engine::get().project().defaultMask())) {
      // Creation order: on equal drawing order the collider made later wins.
      if (!top || (drawOrder_ ? drawOrder_(c->object(), top->object()) >= 0 : true)) top = c;
    }
    if (top) {
      pressed_ = &top->object();
      forEachLiveBehaviour(top->object(), [](Behaviour& b) { b.onPointerDown(); });
    }
  } else if (s.held) {
    if (SceneObject* o = pressed_.get()) forEachLiveBehaviour(*o, [](Behaviour& b) { b.onPointerDrag(); });
  }
  if (s.up) {
    if (SceneObject* o = pressed_.get()) forEachLiveBehaviour(*o, [](Behaviour& b) { b.onPointerUp(); });
    pressed_.reset();
  }
}

}  // namespace ph
