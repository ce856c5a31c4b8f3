#pragma once
// A bench or seat with several seat points: when someone sits on one of its first six points it
// closes its placing colliders, so that no second character lands on it, and opens them again
// when the seat is empty. A negative `count` means the seat is taken (the see-saw reads it).
#include <vector>

#include "platform/core/core.h"
#include "platform/physics/physics.h"

namespace playhouse {

class set_off_sitting_collider : public ph::Behaviour {
  PH_CLASS(set_off_sitting_collider, ph::Behaviour)
  static constexpr std::size_t kWatched = 6;  // the seat points watched, from the first

  std::vector<ph::Ref<ph::Collider>> chairs_collider;  // the placing colliders, one per seat point
  std::vector<ph::Ref<ph::SceneObject>> obje_chairs;   // the seat points; at least six
  bool onetimes = false;                               // the colliders are closed for a sitter
  int count = 0;                                       // below 0 while someone sits

  void onStart() override { count = 0; }
  void update() override;

 private:
  bool taken(std::size_t i) const;  // seat point i holds someone; a missing point holds nobody
};

}  // namespace playhouse
