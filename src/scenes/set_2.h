#pragma once
// Hides a set of placing areas while either of two spots holds someone, and shows them again when
// both are free.
#include <vector>

#include "platform/core/core.h"

namespace playhouse {

class set_2 : public ph::Behaviour {
  PH_CLASS(set_2, ph::Behaviour)
  ph::Ref<ph::SceneObject> my_collider1;                // the first spot
  ph::Ref<ph::SceneObject> my_collider2;                // the second spot
  std::vector<ph::Ref<ph::SceneObject>> setting_areas;  // hidden while a spot is taken; empty entries are skipped

  void update() override;
};

}  // namespace playhouse
