/*
 * Polls the lid's spot: a child there stops steam and smoke, and an empty spot starts both while
 * the fire plays and Check_cooker reports a cooker on the hob. The result is shared through
 * led_is_off, which Check_cooker reads when a cooker arrives.
 */
#include "scenes/pressure_cooker_checker.h"

#include "platform/core/codec.h"
#include "scenes/check_cooker.h"
#include "scenes/tap_object_kitchen.h"

namespace playhouse {

using namespace ph;

bool pressure_cooker_checker::led_is_off = false;

void pressure_cooker_checker::reflect(ClassBuilder<pressure_cooker_checker>& c) {
  c.field("smokeup", &pressure_cooker_checker::smokeup)
      .field("smokedust", &pressure_cooker_checker::smokedust)
      .field("onetime", &pressure_cooker_checker::onetime);
}

void pressure_cooker_checker::update() {
  ParticleEffect* up = smokeup.get();
  ParticleEffect* dust = smokedust.get();
  if (transform().childCount() > 0) {
    led_is_off = false;
    onetime = false;
    if (dust) dust->stop();
    if (up) up->stop();
  } else if (Tap_object_kitchen::fire_is_playing && Check_cooker::Im_on_fire && !led_is_off && !onetime) {
    led_is_off = true;
    if (up) up->play();
    if (dust) dust->play();
    // Cleared when a lid is back on the spot, so one lid-off period starts the effects once.
    onetime = true;
  }
}

}  // namespace playhouse
