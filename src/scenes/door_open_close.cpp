/*
 * Hands the tapped object to doorPair together with the two names of one door.
 */
#include "scenes/door_open_close.h"

#include "platform/core/codec.h"

namespace playhouse {

using namespace ph;

void door_open_close::reflect(ClassBuilder<door_open_close>&) {}

void door_open_close::onTap(SceneObject& o, glm::vec3) { tap::doorPair(o, "door", "open 2"); }

}  // namespace playhouse
