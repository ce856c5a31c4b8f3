#pragma once
// The hob's cooking spot: knows whether a cooker stands on it, and lets the hob smoke while a
// steaming cooker stands on the lit hob, until 2 s after it is taken off.
#include "platform/core/core.h"
#include "platform/render/render.h"

namespace playhouse {

class Check_cooker : public ph::Behaviour {
  PH_CLASS(Check_cooker, ph::Behaviour)
  ph::Ref<ph::ParticleEffect> smokedust;  // the hob's smoke
  bool onetime = false;                   // the cooker's arrival on the lit hob has been seen
  bool check_its_on = false;              // the smoke was started for the cooker now standing here
  static bool Im_on_fire;                 // a cooker stands on the hob

  void update() override;
  void vdel();  // timed, 2 s after the cooker left the lit hob: the smoke stops unless it came back
};

}  // namespace playhouse
