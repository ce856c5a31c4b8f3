/*
 * Watches the point's first child from frame to frame and acts on the frame one appears, copying
 * the locker's state into that child's drag permission.
 */
#include "props/for_handling_locker_on_reset.h"

#include "platform/core/codec.h"
#include "play/play.h"
#include "props/locker_object.h"

namespace playhouse {

using namespace ph;

void ForHandlingLockerOnReset::reflect(ClassBuilder<ForHandlingLockerOnReset>& c) {
  c.field("myLocker", &ForHandlingLockerOnReset::myLocker).field("hasChild", &ForHandlingLockerOnReset::hasChild);
}

void ForHandlingLockerOnReset::update() {
  Transform* first = transform().child(0);
  if (!first) {
    hasChild = false;
    return;
  }
  if (hasChild) return;
  // Stored before the lookups, so a missing locker or Interactable still uses up this arrival.
  hasChild = true;
  LockerObject* locker = myLocker.get();
  if (!locker) return;
  if (auto* it = first->object().getComponent<Interactable>())
    it->isAllowToDrag = locker->CurrentState() == lockerState::open;
}

}  // namespace playhouse
