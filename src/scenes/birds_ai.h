#pragma once
// The bird of the perch game. For now only its shared static: the perch it flies to.
#include <string>

#include "platform/core/core.h"

namespace playhouse {

class Birds_AI : public ph::Behaviour {
  PH_CLASS(Birds_AI, ph::Behaviour)
  static std::string target_name;  // name of the perch the bird flies to
};

}  // namespace playhouse
