/*
 * Switches child 0 of a tapped light through toggle, and plays the leafs effect at the tap point
 * on grass.
 */
#include "scenes/raycast_light.h"

#include "platform/core/codec.h"

namespace playhouse {

using namespace ph;
using namespace tap;

void Raycast_light::reflect(ClassBuilder<Raycast_light>& c) { c.field("leafs", &Raycast_light::leafs); }

void Raycast_light::onTap(SceneObject& o, glm::vec3 point) {
  const std::string& n = o.name();
  if (n == "light1" || n == "light2") {
    // Both lights share these actions and differ in their number, 0 for "light1" and 1 for
    // "light2".
    toggle(
        n == "light1" ? 0 : 1,
        [&] {
          playSound(25);
          setChildActive(o, 0, false);
        },
        [&] {
          playSound(25);
          setChildActive(o, 0, true);
        });
  } else if (n == "grass") {
    playSound(41);
    playEffectAt(leafs.get(), point);
  }
}

}  // namespace playhouse
