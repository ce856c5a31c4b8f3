#pragma once
// A finger paired with the object it selected, for following several fingers at once.
#include "platform/core/core.h"

namespace playhouse {

struct TouchLocation {
  TouchLocation(int touchId, ph::SceneObject* object) : touchId(touchId), intertableObject(object) {}

  int touchId = 0;                            // the platform's finger id
  ph::Ref<ph::SceneObject> intertableObject;  // empty once the object is gone
};

}  // namespace playhouse
