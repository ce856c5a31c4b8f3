#pragma once
// The force-drag object (a puck, a toy car): a swipe of 4 world units to the right or 3 to the
// left from where the touch began pushes it with an impulse along its right direction; it then
// slows down by a fixed step a frame and 3 s later is ready for the next swipe. While swiped the
// game-wide flags ForUI and ForMiniGame keep other objects and the camera still.
#include <glm/glm.hpp>

#include "platform/core/core.h"
#include "platform/physics/physics.h"

namespace playhouse {

class Drag_FOrce_object : public ph::Behaviour {
  PH_CLASS(Drag_FOrce_object, ph::Behaviour)
  glm::vec2 orginalpos{0.0f};  // world point where the touch began
  glm::vec2 mospos{0.0f};      // world point of the pointer now
  bool adforce_left = false;   // a left push has been given
  bool adforce_right = false;  // a right push has been given
  bool stop_movement = false;  // a push is under way: swipes are not heard
  ph::Ref<ph::RigidBody> rd;   // the object's body
  float speed = 0;             // the size of the push
  bool off = false;            // the starting horizontal velocity has been taken
  bool off2 = false;           // cleared when ready again; nothing reads it
  float orgvelocity = 0;       // the horizontal velocity being slowed down

  void v();  // ready again: still, collider on, flags cleared

  void onPointerDown() override;
  void onPointerDrag() override;
  void onPointerUp() override;
  void update() override;  // slows the push down

 private:
  void push(float direction, const char* line);
};

}  // namespace playhouse
