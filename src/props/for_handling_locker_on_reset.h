#pragma once
// A point inside a locker: an item put back onto it (a reset, a drop) while the locker is closed
// is locked like the rest of the locker's contents, and freed when it is open.
#include "platform/core/core.h"

namespace playhouse {

class LockerObject;

class ForHandlingLockerOnReset : public ph::Behaviour {
  PH_CLASS(ForHandlingLockerOnReset, ph::Behaviour)
  ph::Ref<LockerObject> myLocker;  // the locker this point belongs to

 private:
  bool hasChild = false;  // the point held a child at the last frame

 public:
  void update() override;
};

}  // namespace playhouse
