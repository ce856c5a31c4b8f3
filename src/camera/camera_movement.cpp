/*
 * Copies the target's whole position, z included, in each update, with no offset, smoothing or
 * bounds applied.
 */
#include "camera/camera_movement.h"

#include "platform/core/codec.h"

namespace playhouse {

void camera_movement::reflect(ph::ClassBuilder<camera_movement>& c) { c.field("target", &camera_movement::target); }

void camera_movement::update() {
  if (ph::SceneObject* t = target.get()) transform().setPosition(t->transform().position());
}

}  // namespace playhouse
