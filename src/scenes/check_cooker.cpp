/*
 * Polls the children of its own transform and turns arrival and removal on the lit hob into a
 * smoke start and a delayed smoke stop. Occupancy goes out through Im_on_fire, which
 * pressure_cooker_checker reads, and led_is_off comes back from there to decide whether an
 * arriving cooker smokes.
 */
#include "scenes/check_cooker.h"

#include "platform/core/codec.h"
#include "scenes/pressure_cooker_checker.h"
#include "scenes/tap_object_kitchen.h"

namespace playhouse {

using namespace ph;

bool Check_cooker::Im_on_fire = false;

void Check_cooker::reflect(ClassBuilder<Check_cooker>& c) {
  c.field("smokedust", &Check_cooker::smokedust)
      .field("onetime", &Check_cooker::onetime)
      .field("check_its_on", &Check_cooker::check_its_on)
      .step("vdel", &Check_cooker::vdel);
}

void Check_cooker::update() {
  if (transform().childCount() > 0) {
    Im_on_fire = true;
    if (Tap_object_kitchen::fire_is_playing && !onetime) {
      if (pressure_cooker_checker::led_is_off) {
        check_its_on = true;
        if (ParticleEffect* fx = smokedust.get()) fx->play();
      }
      onetime = true;
    }
  } else {
    Im_on_fire = false;
    if (Tap_object_kitchen::fire_is_playing && onetime) {
      check_its_on = false;
      invoke("vdel", 2.0f);
      onetime = false;
    }
  }
}

void Check_cooker::vdel() {
  // A steaming cooker put back on the lit hob within the 2 s has set check_its_on again, so this
  // pending stop leaves its smoke running.
  if (check_its_on) return;
  if (ParticleEffect* fx = smokedust.get()) fx->stop();
}

}  // namespace playhouse
