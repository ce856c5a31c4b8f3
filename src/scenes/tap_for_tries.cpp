/*
 * Moves the toy to one of two fixed places at each press, chosen at random.
 */
#include "scenes/tap_for_tries.h"

#include "input/shared_flags.h"
#include "platform/core/codec.h"
#include "platform/core/random.h"
#include "platform/tween/tween.h"
#include "scenes/tap_script.h"

namespace playhouse {

using namespace ph;

void tap_for_tries::reflect(ClassBuilder<tap_for_tries>& c) { c.field("randoml", &tap_for_tries::randoml); }

void tap_for_tries::onPointerDown() {
  if (shared_flags::levelMenuPause) return;
  tap::playSound(41);
  randoml = random::range(0, 2);
  // Goals are fixed local positions, -0.3 or 0.3, not offsets, so a hop cut short here does not
  // make the toy drift.
  tap::stopTweens(transform());
  tween::localMoveX(transform(), randoml == 0 ? -kHop : kHop, 0.3f);
}

}  // namespace playhouse
