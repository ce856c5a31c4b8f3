#pragma once
// The callbacks of an object that the touch controller can select: told when it is pressed, held
// and released. Objects with one take no part in drag and drop.
#include <functional>

#include "platform/core/core.h"

namespace playhouse {

class ActionHandler : public ph::Behaviour {
  PH_CLASS(ActionHandler, ph::Behaviour)
  using Callback = std::function<void()>;

  bool isDragable = false;  // OnMouseDrag is called every frame the pointer is held on the selection
  Callback OnMouseDown;     // the object was selected by a press; assigned by code, empty does nothing
  Callback OnMouseDrag;     // the pointer is held (only when isDragable)
  Callback OnMouseUp;       // the pointer was released
};

}  // namespace playhouse
