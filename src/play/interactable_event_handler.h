#pragma once
// Tilts a play object, starts its grains and loops a sound while it is held: a shaker that tips
// over and scatters salt while carried, and rights itself when let go.
#include <string>

#include "platform/core/core.h"
#include "platform/render/render.h"

namespace playhouse {

class Interactable;

class InteractableEventHandler : public ph::Behaviour {
  PH_CLASS(InteractableEventHandler, ph::Behaviour)
  float rotationAngle = 0;  // tilt about the screen axis while held, degrees
 private:
  float initialAngle = 0;  // tilt on the first frame
 public:
  ph::Ref<ph::ParticleEffect> grainPS;  // played while held; may be absent
  std::string soundToPlay;              // looped while held; may be absent

  void onStart() override;
  void onEnable() override;
  void onDisable() override;
  void StartEffect();  // picked up
  void EndEffect();    // let go

 private:
  ph::Ref<Interactable> subscribed_;  // whose events we listen to, so onDisable removes the same
};

}  // namespace playhouse
