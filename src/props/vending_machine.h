#pragma once
// The vending machine: a tap on one of the goods behind the glass chooses it and the order button
// blinks red; a tap on the button opens the flap and a fresh copy of the chosen good drops out.
// It reads the pointer itself every frame.
#include <vector>

#include "platform/core/core.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"

namespace playhouse {

class VendingMachine : public ph::Behaviour {
  PH_CLASS(VendingMachine, ph::Behaviour)
  std::vector<ph::Ref<ph::Collider>> ItemsInMachine;  // the goods shown, tapped to choose
  std::vector<ph::TemplateRef> ObjectsToGenerate;     // the template copied for each good, in the same order
  ph::Ref<ph::SceneObject> ButtonToGenerate;          // the order button: a box collider and a sprite
  ph::Ref<ph::Transform> instantiationPosition;       // where the copy is put
  ph::Ref<ph::SceneObject> Close;                     // the closed flap, shown when idle
  ph::Ref<ph::SceneObject> Open;                      // the open flap, shown while dispensing

 private:
  int selectedItem = 0;          // the chosen good
  ph::Ref<ph::Camera> myCamera;  // the main camera, taken on the first frame

 public:
  void onStart() override;
  void update() override;

 private:
  ph::Routine dispense();
  ph::Collider* buttonCollider() const;
};

}  // namespace playhouse
