#pragma once
// The panning camera of a play scene: a finger dragged across empty parts of the scene slides the
// view sideways, within the background's left and right edges, while no flag claims the finger.
#include <glm/glm.hpp>

#include "platform/core/core.h"
#include "platform/render/render.h"

namespace playhouse {

// The leftmost and rightmost camera x that keep a view of half height `orthoSize` (world units) at
// `aspect` (width / height) inside a background centred at `bgX` and `bgWidth` wide.
struct CameraLimits {
  float min = 0;
  float max = 0;
};
CameraLimits cameraLimits(float orthoSize, float aspect, float bgX, float bgWidth);
// The same for a camera and a background object with a sprite; false when either is missing.
bool cameraLimits(const ph::Camera& camera, const ph::Transform& background, CameraLimits& out);

class CameraController : public ph::Behaviour {
  PH_CLASS(CameraController, ph::Behaviour)
  static ph::Ref<CameraController> instance;  // the camera controller of the current scene
  bool isTouchEnabled = false;                // set true when created; nothing reads it
  static bool stop;                           // no pan may start or continue while set
  float minimum_CameraX = 0;                  // world units; computed on the first frame
  float maximum_CameraX = 0;
  bool onTouchMove = false;  // a pan is in progress

  void OnSceneChange();  // takes the background again from the touch hub and recomputes the limits

  void onCreate() override;
  void onStart() override;
  void update() override;

 private:
  void beginPan();
  void panStep();

  ph::Ref<ph::Camera> myCamera;
  glm::vec3 TouchStartingPosition{0.0f};  // pointer pixels when the pan began
  glm::vec3 currentTouchPosition{0.0f};   // pointer pixels at the last pan step
  glm::vec3 CameraStartingPostion{0.0f};  // camera world position when the pan began
  ph::Ref<ph::Transform> bgTransform;
  bool limitsKnown_ = false;  // without a hub and background the camera stays where it is
};

}  // namespace playhouse
