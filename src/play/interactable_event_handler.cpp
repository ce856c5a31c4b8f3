/*
 * Ties a tilt, a particle effect and a looping sound to the touch events of the Interactable on
 * the same object, for as long as this behaviour is enabled.
 */
#include "play/interactable_event_handler.h"

#include "platform/core/codec.h"
#include "platform/render/render.h"
#include "play/interactable.h"
#include "play/play_services.h"

namespace playhouse {

using namespace ph;

void InteractableEventHandler::reflect(ClassBuilder<InteractableEventHandler>& c) {
  c.field("rotationAngle", &InteractableEventHandler::rotationAngle)
      .field("initialAngle", &InteractableEventHandler::initialAngle)
      .field("grainPS", &InteractableEventHandler::grainPS)
      .field("soundToPlay", &InteractableEventHandler::soundToPlay)
      .step("StartEffect", &InteractableEventHandler::StartEffect)
      .step("EndEffect", &InteractableEventHandler::EndEffect);
}

// Replaces whatever angle the data loaded, so EndEffect returns to the angle the object had at
// start.
void InteractableEventHandler::onStart() { initialAngle = transform().eulerAngles().z; }

void InteractableEventHandler::onEnable() {
  Interactable* it = object().getComponent<Interactable>();
  // Without an Interactable nothing is connected and subscribed_ stays empty, so onDisable has
  // nothing to remove.
  if (!it) return;
  it->OnTouchDown.add(this, &InteractableEventHandler::StartEffect);
  it->OnTouchEnded.add(this, &InteractableEventHandler::EndEffect);
  subscribed_ = it;
}

void InteractableEventHandler::onDisable() {
  if (Interactable* it = subscribed_.get()) {
    it->OnTouchDown.remove(this, &InteractableEventHandler::StartEffect);
    it->OnTouchEnded.remove(this, &InteractableEventHandler::EndEffect);
  }
  subscribed_.reset();
}

void InteractableEventHandler::StartEffect() {
  // rotationAngle is passed as the target and not added to initialAngle: with a resting angle of
  // 10 and rotationAngle 45 the target is 45, not 55.
  tweenRotate(transform(), glm::vec3(0.0f, 0.0f, rotationAngle), 0.5f);
  if (ParticleEffect* fx = grainPS.get()) fx->play();
  if (!soundToPlay.empty()) playLoop(soundToPlay);
}

void InteractableEventHandler::EndEffect() {
  tweenRotate(transform(), glm::vec3(0.0f, 0.0f, initialAngle), 0.2f);
  if (ParticleEffect* fx = grainPS.get()) fx->stop();
  if (!soundToPlay.empty()) stopLoop();
}

}  // namespace playhouse
