#pragma once
// Hands out, one a tap on its collider, the play objects of a pool it holds (hidden until then, if
// asked). A used-up pool starts again with its first object, or the generator hands out its own
// remaining children one by one. A handed-out object drops where it is put, or goes under the
// finger and is dragged by the same touch.
#include <string>
#include <vector>

#include "platform/core/core.h"

namespace playhouse {

class ObjectGenerator : public ph::Behaviour {
  PH_CLASS(ObjectGenerator, ph::Behaviour)
  std::vector<ph::Ref<ph::SceneObject>> arrayOfObjectsHolding;  // the pool, in order; each a play object
  bool isObjectToHideAutoAtStart = false;                       // hide the pool on the first frame
  int currentIndexToActive = 0;                                 // the next object to hand out
  ph::Ref<ph::Transform> instantiationPoint;                    // where handed-out objects are put
  bool isGenerateInfinite = true;                               // a used-up pool starts again at its first object
  bool isObjectPickWhenClick = false;                           // the object goes under the finger and is dragged
  std::string tappingSound;                                     // played on each tap, when set

  void onStart() override;
  void onPointerDown() override;
  void onPointerUp() override;
};

}  // namespace playhouse
