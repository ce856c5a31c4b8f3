#include "scenes/play_eating_particles.h"

#include "platform/core/codec.h"
#include "platform/render/render.h"
#include "play/interactable.h"
#include "scenes/tap_script.h"

namespace playhouse {

using namespace ph;

void play_eating_particles::reflect(ClassBuilder<play_eating_particles>& c) {
  c.field("Playones", &play_eating_particles::Playones);
}

void play_eating_particles::update() {
  Transform* first = transform().child(0);
  if (!first) {
    Playones = false;
    return;
  }
  if (Playones) return;
  Playones = true;
  // Only food and drinks are eaten: anything else put here is let be, once.
  const auto* food = first->object().getComponent<Interactable>();
  if (!food) return;
  tap::playSound(food->its_drink_able ? 9 : 10);
  if (auto* fx = object().getComponent<ParticleEffect>()) fx->play();
}

}  // namespace playhouse
