#pragma once
// The pressure-cooker check. For now only its shared static: its steam period.
#include "platform/core/core.h"

namespace playhouse {

class pressure_cooker_checker : public ph::Behaviour {
  PH_CLASS(pressure_cooker_checker, ph::Behaviour)
  static bool led_is_off;  // the pressure cooker's steam is playing with nothing held
};

}  // namespace playhouse
