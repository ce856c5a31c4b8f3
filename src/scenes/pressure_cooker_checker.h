#pragma once
// The pressure cooker's top spot, where its lid goes: with the lid off, on the lit hob, the
// cooker steams and smokes; putting the lid back stops both.
#include "platform/core/core.h"
#include "platform/render/render.h"

namespace playhouse {

class pressure_cooker_checker : public ph::Behaviour {
  PH_CLASS(pressure_cooker_checker, ph::Behaviour)
  ph::Ref<ph::ParticleEffect> smokeup;    // the steam from the open top
  ph::Ref<ph::ParticleEffect> smokedust;  // the smoke around the cooker
  bool onetime = false;                   // the steam was started for this lid-off period
  static bool led_is_off;                 // the lid is off and the cooker steams

  void update() override;
};

}  // namespace playhouse
