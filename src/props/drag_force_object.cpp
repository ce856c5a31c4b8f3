/*
 * Turns a long enough drag on the object into one sideways impulse and then brakes the motion
 * itself. onPointerDown notes the starting point, and onPointerDrag measures from it and calls
 * push. push raises stop_movement, which silences the drag handlers and sets update working, until
 * the timed call v lowers it again.
 */
#include "props/drag_force_object.h"

#include "input/game_manager.h"
#include "platform/core/codec.h"
#include "platform/input/input.h"
#include "props/props_services.h"

namespace playhouse {

using namespace ph;

namespace {
constexpr float kRightSwipe = 4.0f;  // world units
constexpr float kLeftSwipe = 3.0f;
constexpr float kReadyAfter = 3.0f;  // seconds of game time
constexpr float kSlowStep = 0.06f;   // velocity taken off every frame, whatever the frame time

glm::vec2 pointerWorld() {
  const glm::vec2 p = input::pointerPosition();
  return glm::vec2(props::screenToWorld(glm::vec3(p, 0.0f)));
}

void setSwipeFlags(bool on) { GameManager::Instance().ForUI = GameManager::Instance().ForMiniGame = on; }
}  // namespace

void Drag_FOrce_object::reflect(ClassBuilder<Drag_FOrce_object>& c) {
  c.field("orginalpos", &Drag_FOrce_object::orginalpos)
      .field("mospos", &Drag_FOrce_object::mospos)
      .field("adforce_left", &Drag_FOrce_object::adforce_left)
      .field("adforce_right", &Drag_FOrce_object::adforce_right)
      .field("stop_movement", &Drag_FOrce_object::stop_movement)
      .field("rd", &Drag_FOrce_object::rd)
      .field("speed", &Drag_FOrce_object::speed)
      .field("off", &Drag_FOrce_object::off)
      .field("off2", &Drag_FOrce_object::off2)
      .field("orgvelocity", &Drag_FOrce_object::orgvelocity)
      .step("v", &Drag_FOrce_object::v);
  c.validate([](const Drag_FOrce_object& d, std::vector<std::string>& problems) {
    if (!d.rd) problems.push_back("rd: the force-drag object needs its rigid body");
    if (!d.object().getComponent<Collider>()) problems.push_back("the force-drag object needs a collider to be swiped");
  });
}

void Drag_FOrce_object::onPointerDown() {
  if (!stop_movement) orginalpos = pointerWorld();
}

void Drag_FOrce_object::push(float direction, const char* line) {
  log::info(line);
  if (Collider* c = object().getComponent<Collider>()) c->setEnabled(false);
  stop_movement = true;
  // The push follows the object's own rotation: turned a quarter counter-clockwise, its right
  // points up in the world.
  const glm::vec3 right = transform().rotation() * glm::vec3(1.0f, 0.0f, 0.0f);
  if (RigidBody* body = rd.get()) body->addImpulse(glm::vec2(right) * speed * direction);
  // The call is found by name, so this string has to match the step registered in reflect.
  invoke("v", kReadyAfter);
}

void Drag_FOrce_object::onPointerDrag() {
  if (stop_movement) return;
  setSwipeFlags(true);
  mospos = pointerWorld();
  // For a touch that began at x = 2, the right push comes at 6 or more and the left one at -1 or
  // less, so one pointer position cannot cause both.
  if (mospos.x >= orginalpos.x + kRightSwipe && !adforce_right) {
    push(1.0f, "Add force right");
    adforce_right = true;
  }
  if (mospos.x <= orginalpos.x - kLeftSwipe && !adforce_left) {
    push(-1.0f, "Add force left");
    adforce_left = true;
  }
}

void Drag_FOrce_object::onPointerUp() { setSwipeFlags(false); }

void Drag_FOrce_object::update() {
  if (!stop_movement) return;
  RigidBody* body = rd.get();
  if (!body) return;
  // The body's speed is read once per push. From then on orgvelocity is the master value and
  // overwrites the body's x every frame, while y stays with the physics. A start of 3.0 is used up
  // after about 50 frames.
  if (!off) {
    orgvelocity = body->velocity.x;
    off = true;
  }
  if (orgvelocity != 0.0f) orgvelocity += orgvelocity > 0.0f ? -kSlowStep : kSlowStep;
  body->velocity = glm::vec2(orgvelocity, body->velocity.y);
}

void Drag_FOrce_object::v() {
  off2 = false;
  orgvelocity = 0;
  if (RigidBody* body = rd.get()) body->velocity = glm::vec2(0.0f);
  mospos = glm::vec2(0.0f);
  if (Collider* c = object().getComponent<Collider>()) c->setEnabled(true);
  // Lowering off makes update read a new starting speed after the next push.
  stop_movement = adforce_left = adforce_right = off = false;
}

}  // namespace playhouse
