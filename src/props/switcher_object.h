#pragma once
// An on/off switch on a prop (a lamp, a television, a fan): each switching inverts the active flag
// of a list of objects, or starts and stops a list of particle effects, with a tapping sound that
// plays once or loops while the switch is on. It hears taps through the touch hub and tests them
// against its own box collider, so it works under other colliders; other objects may switch it
// through CustomCallFromOthers.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/render/render.h"

namespace playhouse {

class SwitcherObject : public ph::Behaviour {
  PH_CLASS(SwitcherObject, ph::Behaviour)
  bool isParticleSystemBased = false;                               // drives particle effects instead of objects
  std::vector<ph::Ref<ph::SceneObject>> arrayOfToTurnOn;            // each one's own active flag is inverted
  bool isAlreadyOn = false;                                         // starts in the on state
  std::vector<ph::Ref<ph::ParticleEffect>> arrayOfParticleSystems;  // started and stopped (particle mode)
  bool isParticleLoopBased = true;             // switching toggles a lasting state; false: one-shot
  bool isWorkingIndependently = true;          // listens to the touch hub; false: CustomCallFromOthers only
  std::string tappingSound;                    // the switch's sound
  ph::Ref<ph::AudioSource> audioSourceObject;  // the object's own source, added on the first frame when missing
  bool touchCount = true;                      // true: off (the next switching turns it on); false: on

 private:
  bool isTapped = false;  // a tap through the hub has switched it: re-enabling re-applies sound and particles

 public:
  void CustomCallFromOthers();  // switches once, without a tap

  void onStart() override;
  void onEnable() override;
  void onDisable() override;

 private:
  void Tapped(glm::vec3 screenPosition);  // the hub's touch began
  void Up();                              // the hub's touch ended
  void switchOnce();
  void invertObjects();
  void setParticles(bool on);
  void stopSound();
  void startSound();
  ph::Routine endBurst(float seconds);
  ph::Routine resumeSound();
};

}  // namespace playhouse
