#pragma once
// The banner choice of a scene: an object named "hidebanner" hides the standard banner when its
// scene starts; any other name shows it.
#include "platform/core/core.h"

namespace playhouse {

class hide_banner : public ph::Behaviour {
  PH_CLASS(hide_banner, ph::Behaviour)
  void onStart() override;
};

}  // namespace playhouse
