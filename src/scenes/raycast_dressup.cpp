/*
 * Sorts taps by object name: "light" and "carb" go through toggle with one action for each state,
 * and other names are offered to doorPair.
 */
#include "scenes/raycast_dressup.h"

#include "platform/core/codec.h"

namespace playhouse {

using namespace ph;
using namespace tap;

void raycast_dressup::reflect(ClassBuilder<raycast_dressup>&) {}

void raycast_dressup::onTap(SceneObject& o, glm::vec3) {
  const std::string& n = o.name();
  if (n == "light") {
    toggle(
        0,
        [&] {
          playSound(25);
          setChildActive(o, 0, false);
          // Child 0 and the effect at child 1 make up the lit state together, so both actions
          // change the two as a pair.
          stopChildEffect(o, 1);
        },
        [&] {
          playSound(25);
          setChildActive(o, 0, true);
          playChildEffect(o, 1);
        });
  } else if (n == "carb") {
    toggle(
        1,
        [&] {
          playSound(59);
          setChildActive(o, 0, false);
          setChildActive(o, 1, true);
        },
        [&] {
          playSound(59);
          setChildActive(o, 0, true);
          setChildActive(o, 1, false);
        });
  } else {
    doorPair(o, "door", "open door1");
  }
}

}  // namespace playhouse
