#pragma once
// The moving dart target. For now only its shared static: the lock while a dart flies.
#include "platform/core/core.h"

namespace playhouse {

class taget_dart_move : public ph::Behaviour {
  PH_CLASS(taget_dart_move, ph::Behaviour)
  static bool targetlock;  // a dart is in flight; the moving target stops
};

}  // namespace playhouse
