#include "scenes/tap_object_kitchen.h"

#include "platform/core/codec.h"

namespace playhouse {

bool Tap_object_kitchen::fire_is_playing = false;

void Tap_object_kitchen::reflect(ph::ClassBuilder<Tap_object_kitchen>&) {}

}  // namespace playhouse
