#pragma once
// A watcher that scene data may still name; it has no work to do.
#include "platform/core/core.h"

namespace playhouse {

class check_apples_parret : public ph::Behaviour {
  PH_CLASS(check_apples_parret, ph::Behaviour)
};

}  // namespace playhouse
