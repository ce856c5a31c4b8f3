#pragma once
// The cooker check. For now only its shared static: whether it holds an object.
#include "platform/core/core.h"

namespace playhouse {

class Check_cooker : public ph::Behaviour {
  PH_CLASS(Check_cooker, ph::Behaviour)
  static bool Im_on_fire;  // something stands on the cooker
};

}  // namespace playhouse
