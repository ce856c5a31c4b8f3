#pragma once
// The loading screen. For now it carries only its shared statics: where every move between
// screens leads, and whether the coming loading screen skips its full-screen advert.
#include "platform/core/core.h"

namespace playhouse {

class loading_controller : public ph::Behaviour {
  PH_CLASS(loading_controller, ph::Behaviour)
  static int loadlevelindex;     // build index the loading screen opens when its bar is full
  static bool stop_ads_at_play;  // the coming loading screen shows no full-screen advert
};

}  // namespace playhouse
