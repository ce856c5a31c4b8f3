/*
 * Every frame it looks at two spots, counts one as taken when it has a child object, and switches
 * the listed areas to match.
 */
#include "scenes/set_2.h"

#include "platform/core/codec.h"

namespace playhouse {

using namespace ph;

void set_2::reflect(ClassBuilder<set_2>& c) {
  c.field("my_collider1", &set_2::my_collider1)
      .field("my_collider2", &set_2::my_collider2)
      .field("setting_areas", &set_2::setting_areas);
}

void set_2::update() {
  auto taken = [](const Ref<SceneObject>& spot) {
    const SceneObject* o = spot.get();
    return o && o->transform().childCount() > 0;
  };
  // An unset spot counts as free, so one spot alone can rule the areas.
  const bool show = !taken(my_collider1) && !taken(my_collider2);
  for (const Ref<SceneObject>& r : setting_areas)
    if (SceneObject* area = r.get(); area && area->activeSelf() != show) area->setActive(show);
}

}  // namespace playhouse
