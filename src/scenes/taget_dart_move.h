#pragma once
// The aiming marker of the darts game: it hops from one random goal to the next across the board,
// without rest, and freezes where it stands while a dart flies.
#include "platform/core/core.h"

namespace playhouse {

class taget_dart_move : public ph::Behaviour {
  PH_CLASS(taget_dart_move, ph::Behaviour)
  // The range of goals, in the marker's local coordinates: its parent sets where it wanders.
  static constexpr float kMinX = -1.17f, kMaxX = 1.8f, kMinY = -2.83f, kMaxY = 2.16f;
  static constexpr float kHopSeconds = 0.5f;

  float speed = 2;  // kept for the scene data; the hop time is fixed
  float xPos = 0;   // the current goal, local
  float yPos = 0;
  bool onetime = false;    // a hop is running
  static bool targetlock;  // a dart is in flight; the marker stands still

  void update() override;
};

}  // namespace playhouse
