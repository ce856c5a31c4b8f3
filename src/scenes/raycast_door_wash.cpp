/*
 * Chooses a reaction by the tapped object's name and, doors apart, gives toggle a number and two
 * opposite actions. Small helpers do the moving: water scales a child, stretch scales the parent,
 * and setMotion sets an animation parameter on the object itself.
 */
#include "scenes/raycast_door_wash.h"

#include "platform/anim/anim.h"
#include "platform/core/codec.h"
#include "platform/tween/tween.h"

namespace playhouse {

using namespace ph;
using namespace tap;

void raycast_door_wash::reflect(ClassBuilder<raycast_door_wash>&) {}

namespace {
// The water of a sink or a tub (child 0) grows from its top down, or dries up.
void water(SceneObject& o, float scaleY) {
  if (Transform* w = child(o, 0)) {
    // A second tap within 0.2 s would leave two tweens on one scale, one heading for 1 and the
    // other for 0.
    stopTweens(*w);
    tween::scaleY(*w, scaleY, 0.2f);
  }
}

void stretch(SceneObject& o, float scaleX) {
  // The tapped object is a child of what gets scaled, so it stretches along with everything else
  // under that parent.
  if (SceneObject* line = o.parentObject()) {
    stopTweens(line->transform());
    tween::scaleX(line->transform(), scaleX, 0.2f);
  }
}

void setMotion(SceneObject& o, bool on) {
  // Without an AnimationPlayer the motion is skipped, while the tap's sound still plays.
  if (auto* player = o.getComponent<AnimationPlayer>()) player->setBool("motion", on);
}
}  // namespace

void raycast_door_wash::onTap(SceneObject& o, glm::vec3) {
  const std::string& n = o.name();
  if (n == "sinck") {
    toggle(
        0,
        [&] {
          playSound(55);
          water(o, 1.0f);
        },
        [&] {
          stopSound(55);
          water(o, 0.0f);
        });
  } else if (n == "bath tub") {
    toggle(
        1,
        [&] {
          playSound(61);
          water(o, 1.0f);
          // Unlike the sink, the tub has an effect at child 4 that must start and stop together
          // with the water.
          playChildEffect(o, 4);
        },
        [&] {
          stopSound(61);
          water(o, 0.0f);
          stopChildEffect(o, 4);
        });
  } else if (doorPair(o, "door", "outside open door1")) {
    return;
  } else if (n == "cloth") {
    toggle(
        3,
        [&] {
          playSound(7);
          // The values 1.05 and 0.45 are target scales and not factors on the present width, so
          // repeated taps do not add up.
          stretch(o, 1.05f);
        },
        [&] {
          playSound(7);
          stretch(o, 0.45f);
        });
  } else if (n == "carpot") {
    toggle(
        9,
        [&] {
          playSound(41);
          setChildActive(o, 0, false);
          setChildActive(o, 1, true);
        },
        [&] {
          playSound(41);
          setChildActive(o, 0, true);
          setChildActive(o, 1, false);
        });
  } else if (n == "clothsss") {
    toggle(
        8,
        [&] {
          playSound(41);
          setMotion(o, true);
        },
        [&] {
          playSound(41);
          setMotion(o, false);
        });
  }
}

}  // namespace playhouse
