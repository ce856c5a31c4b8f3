#pragma once
// A mouth or a plate: a placing point that plays a drinking (numbered sound 9) or an eating sound
// (10) and its own particle effect once when food or a drink is put on it.
#include "platform/core/core.h"

namespace playhouse {

class play_eating_particles : public ph::Behaviour {
  PH_CLASS(play_eating_particles, ph::Behaviour)
  bool Playones = false;  // the arrival has been played

  void update() override;
};

}  // namespace playhouse
