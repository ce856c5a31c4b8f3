#pragma once
// The action-handler selection: every frame it reads the primary pointer, selects the object under
// a fresh press whose sprites reach the highest sorting order, and calls that object's
// ActionHandler on press, while held (when draggable) and on release. It runs beside the dragger
// and knows nothing of play objects.
#include <glm/glm.hpp>
#include <vector>

#include "input/touch_location.h"
#include "platform/core/core.h"
#include "platform/render/render.h"

namespace playhouse {

class TouchController : public ph::Behaviour {
  PH_CLASS(TouchController, ph::Behaviour)
  static ph::Ref<TouchController> instance;   // the newest controller
  static bool IsStop;                         // while set the controller ignores the pointer entirely
  static std::vector<TouchLocation> touches;  // kept for several fingers; nothing fills it yet

  // The object at world `point` whose sprites (its own and its children's, inactive included) reach
  // the highest sorting order above 0; the first hit wins a tie. Null when none qualifies.
  static ph::SceneObject* select(glm::vec2 point);

  void onCreate() override;
  void onStart() override;
  void update() override;

 private:
  ph::Ref<ph::Camera> myCamera;
  bool stop = false;         // a selection is held
  bool onTouchMove = false;  // never set: the controller does not track moves
  ph::Ref<ph::SceneObject> SelectedItem;
};

}  // namespace playhouse
