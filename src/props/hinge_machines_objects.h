#pragma once
// A hinged machine part the child drags (a crane's hook, a lamp's head): the finger moves the
// target of an inverse-kinematics chain, which bends the arm after it, and the part turns to face
// a focus point while dragged. The camera stands still from the press to the release.
#include <glm/glm.hpp>

#include "platform/core/core.h"

namespace playhouse {

class HingeMachinesObjects : public ph::Behaviour {
  PH_CLASS(HingeMachinesObjects, ph::Behaviour)
 private:
  glm::vec3 offset{0.0f};          // own position minus the target's at the press
  glm::vec3 curScreenPoint{0.0f};  // the pointer, pixels, depth 0
  glm::vec3 curPosition{0.0f};     // the target's new position
 public:
  ph::Ref<ph::Transform> IK_CCD;      // the target of the chain (an IkChain's target)
  ph::Ref<ph::Transform> focusPoint;  // optional: turned to face while dragged

  void onPointerDown() override;
  void onPointerDrag() override;
  void onPointerUp() override;
};

}  // namespace playhouse
