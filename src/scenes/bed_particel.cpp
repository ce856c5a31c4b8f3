/*
 * Compares, each frame, whether its own object has children with the state kept in onetime, and
 * switches particles and eyes only when the two differ.
 */
#include "scenes/bed_particel.h"

#include "platform/core/codec.h"

namespace playhouse {

using namespace ph;

void bed_particel::reflect(ClassBuilder<bed_particel>& c) {
  c.field("sleepparticles", &bed_particel::sleepparticles)
      .field("eyes", &bed_particel::eyes)
      .field("eyes_close", &bed_particel::eyes_close)
      .field("onetime", &bed_particel::onetime);
}

void bed_particel::update() {
  const bool taken = transform().childCount() > 0;
  // Without the flag the particles would be started again every frame. A second child arriving
  // while one is there changes nothing.
  if (taken && !onetime) {
    if (ParticleEffect* p = sleepparticles.get()) p->play();
    if (AnimationPlayer* e = eyes.get()) e->setEnabled(false);
    if (SceneObject* closed = eyes_close.get()) closed->setActive(true);
    onetime = true;
  } else if (!taken && onetime) {
    if (ParticleEffect* p = sleepparticles.get()) p->stop();
    if (AnimationPlayer* e = eyes.get()) e->setEnabled(true);
    onetime = false;
  }
}

}  // namespace playhouse
