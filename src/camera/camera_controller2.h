#pragma once
// The introductory fly-over: on its first frame the camera jumps beyond the background's right
// edge, glides past its left edge, returns to the centre, then hands over to another camera and
// another scene root. Touches cannot interrupt it.
#include <glm/glm.hpp>

#include "platform/core/core.h"
#include "platform/render/render.h"

namespace playhouse {

class CameraController2 : public ph::Behaviour {
  PH_CLASS(CameraController2, ph::Behaviour)
  static ph::Ref<CameraController2> instance;  // set when created
  static bool setmove;                         // nothing reads or writes it
  float minimum_CameraX = 0;                   // world units, as the panning camera computes them
  float maximum_CameraX = 0;
  ph::Ref<ph::Transform> bgTransform;    // the background whose width defines the sweep
  ph::Ref<ph::SceneObject> imageeffect;  // shown when the sweep ends
  ph::Ref<ph::Camera> myCamera;          // the camera that sweeps
  glm::vec3 mopupos{0.0f};               // nothing reads it
  float minx = 0;                        // left end of the sweep: minimum_CameraX - 3
  float maxx = 0;                        // right end of the sweep: maximum_CameraX + 3
  ph::Ref<ph::SceneObject> othercamer;   // the camera shown when the sweep ends
  ph::Ref<ph::SceneObject> othersce;     // the scene root shown when the sweep ends
  ph::Ref<ph::SceneObject> curentscene;  // the scene root hidden when the sweep ends

  void onCreate() override;
  void onStart() override;

 private:
  void handOver();
};

}  // namespace playhouse
