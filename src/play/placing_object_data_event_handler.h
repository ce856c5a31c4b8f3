#pragma once
// On a character's placing area: the character plays an instrument while one lies on the area's
// first point ("Guitar" or "Baja"), and goes back to "Ideal Position" once when it is taken away.
#include "platform/core/core.h"

namespace playhouse {

class PlacingObjectDataEventHandler : public ph::Behaviour {
  PH_CLASS(PlacingObjectDataEventHandler, ph::Behaviour)

 private:
  bool check = true;  // the idle pose was requested since the point was last taken

 public:
  ph::Ref<ph::SceneObject> character;  // whose animation player is driven

  void update() override;
};

}  // namespace playhouse
