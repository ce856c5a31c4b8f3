#pragma once
// Keeps its object (typically a camera) on a target object's world position, every frame.
#include "platform/core/core.h"

namespace playhouse {

class camera_movement : public ph::Behaviour {
  PH_CLASS(camera_movement, ph::Behaviour)
  ph::Ref<ph::SceneObject> target;  // the object to follow; without one the follower stays put

  void update() override;
};

}  // namespace playhouse
