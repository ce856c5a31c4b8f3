#pragma once
// A cell door: a sliding gate with a red and a green light in front of placing areas. A tap on the
// open gate slides it shut and locks the play objects behind it; a tap on the shut gate slides it
// open and frees them once it has opened.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"

namespace playhouse {

class CellDoorHandler : public ph::Behaviour {
  PH_CLASS(CellDoorHandler, ph::Behaviour)
  ph::Ref<ph::Collider> OpenState;                  // shown while open; its bounds are the open gate's tap area
  ph::Ref<ph::Collider> CloseState;                 // shown while shut; its bounds are the shut gate's tap area
  std::vector<ph::Ref<ph::Collider>> AreaToEffect;  // the placing areas (and other colliders) behind the gate
  ph::Ref<ph::Transform> Gate;                      // slides along its local x
  ph::Ref<ph::SceneObject> GreenLight;              // on while open
  ph::Ref<ph::SceneObject> Redight;                 // the red light, on while shut
  bool isOpen = true;                               // the cell starts open

 private:
  bool working = false;          // the gate is moving; taps are ignored
  ph::Ref<ph::Camera> myCamera;  // the main camera, taken on the first frame

 public:
  std::string OpenSound;   // played when the gate opens (also when the cell starts open)
  std::string CloseSound;  // played when it shuts, except the first time

 private:
  bool isFirst = false;  // false until the first closing, which is silent

 public:
  static constexpr float kOpenX = -1.37f;  // the gate's local x when open
  static constexpr float kShutX = 1.55f;   // and when shut
  static constexpr float kSlide = 0.5f;    // seconds the gate takes

  void OnTouchBegin(glm::vec3 screenPosition);  // the touch hub's touch began
  void OnTouchEnded();                          // the touch hub's touch ended

  bool locked() const { return locked_; }  // the items behind are held (from the closing until the opening has ended)

  void onEnable() override;
  void onDisable() override;
  void onStart() override;
  void update() override;  // keeps what arrives behind the shut gate (a reset, say) locked

 private:
  void LockCell();
  void UnlockCell();
  bool tapAreaContains(const ph::Ref<ph::Collider>& state, glm::vec2 p) const;

  bool locked_ = false;
};

}  // namespace playhouse
