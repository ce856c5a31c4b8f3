#pragma once
// On an object that hangs on a thread: while the pointer is down on it every thread of the scene
// (objects tagged "Thread") is drawn on the drag layer one step behind the object's sprite, and
// when the pointer comes up on the default layer one step behind it, again 0.25 s later, so that
// the threads follow the order the drop gives the object.
#include "platform/core/core.h"

namespace playhouse {

class ThreadHandler : public ph::Behaviour {
  PH_CLASS(ThreadHandler, ph::Behaviour)

  void onPointerDown() override;
  void onPointerUp() override;

 private:
  void layThreads(const char* layer);  // every thread one order behind this object's sprite
  ph::Routine followDrop();
};

}  // namespace playhouse
