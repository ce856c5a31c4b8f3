/*
 * Compares the child count of its placing point with onetime, so an arrival schedules one start
 * and a departure runs one stop. The start, dl, is invoked by its step name after 0.2 s, while
 * playslide is a separate step with a sound of its own.
 */
#include "scenes/jumping_jacks.h"

#include "platform/core/codec.h"
#include "scenes/tap_script.h"

namespace playhouse {

using namespace ph;

void jumping_jacks::reflect(ClassBuilder<jumping_jacks>& c) {
  c.field("myan", &jumping_jacks::myan)
      .field("myan2", &jumping_jacks::myan2)
      .field("onetime", &jumping_jacks::onetime)
      .field("if_two", &jumping_jacks::if_two)
      .field("is_jumping_machine", &jumping_jacks::is_jumping_machine)
      .field("is_it_slide", &jumping_jacks::is_it_slide)
      .step("dl", &jumping_jacks::dl)
      .step("playslide", &jumping_jacks::playslide);
}

void jumping_jacks::update() {
  const bool taken = transform().childCount() > 0;
  if (taken && !onetime) {
    invoke("dl", 0.2f);
    // Set when dl is scheduled, not when it runs; otherwise the frames within the 0.2 s would
    // schedule it again and again.
    onetime = true;
  } else if (!taken && onetime) {
    // A rider taken off within the 0.2 s must not start the toy after leaving it.
    cancelInvoke("dl");
    // Sound 62 comes from playslide and not from dl, so cancelling dl does not silence it and it
    // needs its own stop.
    if (is_it_slide) tap::stopSound(62);
    if (is_jumping_machine) tap::stopSound(36);
    if (AnimationPlayer* a = myan.get()) a->setBool("motion", false);
    if (if_two) {
      tap::stopSound(61);
      if (AnimationPlayer* a = myan2.get()) a->setBool("motion", false);
    }
    onetime = false;
  }
}

void jumping_jacks::dl() {
  if (is_jumping_machine) tap::playSound(36);
  if (AnimationPlayer* a = myan.get()) a->setBool("motion", true);
  if (if_two) {
    tap::playSound(61);
    if (AnimationPlayer* a = myan2.get()) a->setBool("motion", true);
  }
}

void jumping_jacks::playslide() { tap::playSound(62); }

}  // namespace playhouse
