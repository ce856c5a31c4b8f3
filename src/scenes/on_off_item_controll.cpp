/*
 * Chooses a reaction by the name of the tapped object. Doors go to doorPair, the vase plays a
 * sound and an effect on every tap, and the other objects give toggle a number and two opposite
 * actions. Those actions swap children, run sounds or effects, or turn a window frame through
 * swing.
 */
#include "scenes/on_off_item_controll.h"

#include "platform/core/codec.h"
#include "platform/tween/tween.h"

namespace playhouse {

using namespace ph;
using namespace tap;

void On_off_item_controll::reflect(ClassBuilder<On_off_item_controll>&) {}

namespace {
// A window frame swings open to -25 degrees and back.
void swing(SceneObject& frame, int sound, float angle) {
  playSound(sound);
  // A tap during the 0.3 s swing would leave two tweens turning the same frame towards different
  // angles, so the running one is dropped first.
  stopTweens(frame.transform());
  tween::rotate(frame.transform(), {0.0f, 0.0f, angle}, 0.3f);
}
}  // namespace

void On_off_item_controll::onTap(SceneObject& o, glm::vec3) {
  const std::string& n = o.name();
  // The chain stops at the first pair that answers true, and the tap is then finished.
  if (doorPair(o, "door1", "kitchen open door1") || doorPair(o, "door2", "kitchen open door2") ||
      doorPair(o, "door3", "outside open door3"))
    return;
  if (n == "tv") {
    toggle(
        3,
        [&] {
          stopSound(61);
          setChildActive(o, 0, false);
          setChildActive(o, 1, true);
        },
        [&] {
          // Sound 61 goes with child 0: both are on in this state, and the other action stops the
          // sound and shows child 1 instead.
          playSound(61);
          setChildActive(o, 0, true);
          setChildActive(o, 1, false);
        });
  } else if (n == "window") {
    toggle(
        4,
        [&] {
          playSound(7);
          setChildActive(o, 0, false);
          setChildActive(o, 1, true);
        },
        [&] {
          playSound(7);
          setChildActive(o, 0, true);
          setChildActive(o, 1, false);
        });
  } else if (n == "ac") {
    toggle(
        5,
        [&] {
          playSound(62);
          setChildActive(o, 0, true);
          playChildEffect(o, 1);
        },
        [&] {
          stopSound(62);
          setChildActive(o, 0, false);
          stopChildEffect(o, 1);
        });
  } else if (n == "lamp") {
    toggle(
        6,
        [&] {
          playSound(25);
          setChildActive(o, 0, false);
        },
        [&] {
          playSound(25);
          setChildActive(o, 0, true);
        });
  } else if (n == "vase") {
    playSound(41);
    playChildEffect(o, 1);
  } else if (n == "window frame1" || n == "window frame2") {
    // The frames share their actions but not their number: "window frame1" passes 7 and "window
    // frame2" passes 8.
    toggle(
        n == "window frame1" ? 7 : 8, [&] { swing(o, 54, -25.0f); }, [&] { swing(o, 53, 0.0f); });
  } else {
    doorPair(o, "door4", "outside open door4");
  }
}

}  // namespace playhouse
