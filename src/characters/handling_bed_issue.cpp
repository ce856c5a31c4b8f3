/*
 * Polls the bed's point each frame and switches the box collider off or on as the point fills or
 * empties.
 */
#include "characters/handling_bed_issue.h"

#include "platform/core/codec.h"
#include "platform/physics/physics.h"

namespace playhouse {

using namespace ph;

void HandlingBedIssue::reflect(ClassBuilder<HandlingBedIssue>& c) {
  c.field("myChild", &HandlingBedIssue::myChild).field("hasChild", &HandlingBedIssue::hasChild);
}

void HandlingBedIssue::update() {
  Transform* point = myChild.get();
  if (!point) return;
  auto* box = object().getComponent<BoxCollider>();
  const bool taken = point->childCount() > 0;
  // hasChild holds the last answer, so the collider is touched only on a change and not every
  // frame.
  if (!taken && hasChild) {
    hasChild = false;
    if (box) box->setEnabled(true);
  } else if (taken && !hasChild) {
    hasChild = true;
    if (box) box->setEnabled(false);
  }
}

}  // namespace playhouse
