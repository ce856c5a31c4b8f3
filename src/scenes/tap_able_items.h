#pragma once
// The game room's tap script: the toy car's gear slides up and down, the fan stops and spins
// again, the battery charger crackles with lightning, the lamp switches.
#include "scenes/tap_script.h"

namespace playhouse {

class Tap_Able_items : public TapScript {
  PH_CLASS(Tap_Able_items, TapScript)
  int counttap = 1;              // "car gear": 1 slides it up next, 2 down
  int counttap2 = 1;             // "upr fan": 1 stops it next, 2 starts it
  int counttap3 = 1;             // "battery charger": 1 switches the lightning on next, 2 off
  int counttap4 = 1;             // "lamp": 1 switches it off next, 2 on
  ph::Ref<ph::SceneObject> fan;  // spun from the first frame

  void onStart() override;

 protected:
  void onTap(ph::SceneObject& hit, glm::vec3 point) override;
  ph::Json keepFields() const override;
  std::string restoreFields(const ph::Json& fields, bool apply) override;

 private:
  static void spin(ph::Transform& t);  // an endless turn, 15 degrees every 0.15 s
};

}  // namespace playhouse
