#pragma once
// The four perches of the birds. One behaviour four times over, each with its own shared flag
// `its_hold` (a bird sits here), so that `Birds_AI` can tell the perches apart by class. A perch
// is an object named as `Birds_AI.target_name` names it, with a trigger collider that the flying
// bird enters and that takes the taps, and three children: 0 the perched bird (hidden while free),
// 1 a particle effect, 2 a picture shown for 2 s when the bird leaves.
#include "platform/core/core.h"

namespace playhouse {

class PerchCheck : public ph::Behaviour {
  PH_CLASS(PerchCheck, ph::Behaviour)
  bool check_hold = false;  // a copy of this class's `its_hold`, for the dump
  bool onetime = false;     // the arrival sound has been played for the bird now perched

  void onStart() override;
  void update() override;
  void onTriggerEnter(ph::Collider& other) override;
  void onPointerDown() override;
  void waits();  // hides the leaving picture (child 2); run 2 s after a tap

  virtual bool& its_hold_flag() const = 0;  // the `its_hold` of the concrete class
};

class POS1_Check : public PerchCheck {
  PH_CLASS(POS1_Check, PerchCheck)
  static bool its_hold;
  bool& its_hold_flag() const override { return its_hold; }
};

class POS2_Check : public PerchCheck {
  PH_CLASS(POS2_Check, PerchCheck)
  static bool its_hold;
  bool& its_hold_flag() const override { return its_hold; }
};

class POS3_Check : public PerchCheck {
  PH_CLASS(POS3_Check, PerchCheck)
  static bool its_hold;
  bool& its_hold_flag() const override { return its_hold; }
};

class POS4_Check : public PerchCheck {
  PH_CLASS(POS4_Check, PerchCheck)
  static bool its_hold;
  bool& its_hold_flag() const override { return its_hold; }
};

}  // namespace playhouse
