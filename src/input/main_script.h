#pragma once
// The touch hub: reads the first touch once a frame and raises the three touch events; carries
// the scene-root data (background, lowest sorting order) that other classes read through instance.
#include <glm/glm.hpp>

#include "platform/core/core.h"

namespace playhouse {

class MainScript : public ph::Behaviour {
  PH_CLASS(MainScript, ph::Behaviour)
  using TouchBegin = ph::Event<glm::vec3>;  // screen position in pixels from the bottom-left, z = 0
  using TouchMoved = ph::Event<>;
  using TouchEnded = ph::Event<>;

  static ph::Ref<MainScript> instance;  // the hub of the current scene; the newest one wins
  bool multiTouch = false;              // applied to the platform on the first frame
  ph::Ref<ph::Transform> bgTransform;   // the background sprite; its bounds are the playable extent
  static TouchBegin OnMouseDown;        // touch 0 began outside any UI control
  static TouchMoved OnMouseMoved;       // touch 0 moved
  static TouchEnded OnMouseEnded;       // touch 0 ended (not raised when cancelled)
  static float maxHeightFromCenter;     // half the background's world height; set when a hub is created
  int minimumSortingOrderForScene = 0;  // order of the highest object of a cluster sorted by height

  void onCreate() override;
  void onStart() override;
  void update() override;
  void onDestroy() override;
};

}  // namespace playhouse
