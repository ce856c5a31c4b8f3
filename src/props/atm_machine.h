#pragma once
// The cash machine: each tap presses it down and up, puffs smoke and pushes out a banknote that
// slides into the tray and becomes a play object. Beyond three notes, taps take one note away and
// print one in turn.
#include <vector>

#include "platform/core/core.h"
#include "platform/render/render.h"

namespace playhouse {

class atm_machine : public ph::Behaviour {
  PH_CLASS(atm_machine, ph::Behaviour)
  ph::TemplateRef bill;                              // the banknote, named "bill": copies are "bill(Clone)"
  int count = -1;                                    // notes printed, minus one, less notes taken away
  ph::Ref<ph::SceneObject> hold_temp_bill;           // the tray each printed note goes into
  std::vector<ph::Ref<ph::SceneObject>> store_temp;  // held for the scene
  ph::Ref<ph::Transform> point;                      // where a note comes out
  ph::Ref<ph::ParticleEffect> smokeparticles;        // puffed at each print

  void onStart() override;
  void onPointerDown() override;

 private:
  void print();
  void setColliderEnabled(bool on);
};

}  // namespace playhouse
