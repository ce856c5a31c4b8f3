#pragma once
// The bed guard: while a child lies on the bed, touches reach the child and not the bed.
#include "platform/core/core.h"

namespace playhouse {

// Keeps a bed from being picked while a character lies on it: its box collider is off while its
// point holds something.
class HandlingBedIssue : public ph::Behaviour {
  PH_CLASS(HandlingBedIssue, ph::Behaviour)
  ph::Ref<ph::Transform> myChild;  // the bed's placing point

 private:
  bool hasChild = false;

 public:
  void onStart() override { hasChild = false; }
  void update() override;
};

}  // namespace playhouse
