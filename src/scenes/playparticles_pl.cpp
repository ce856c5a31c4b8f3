/*
 * Matches the tapped name against "grass" and "tree"; either plays sound 41 and passes its own
 * effect and the tap point to playEffectAt, and other names do nothing.
 */
#include "scenes/playparticles_pl.h"

#include "platform/core/codec.h"

namespace playhouse {

using namespace ph;
using namespace tap;

void playparticles_pl::reflect(ClassBuilder<playparticles_pl>& c) {
  c.field("grass", &playparticles_pl::grass).field("grass2", &playparticles_pl::grass2);
}

void playparticles_pl::onTap(SceneObject& o, glm::vec3 point) {
  if (o.name() == "grass") {
    playSound(41);
    playEffectAt(grass.get(), point);
  } else if (o.name() == "tree") {
    playSound(41);
    playEffectAt(grass2.get(), point);
  }
}

}  // namespace playhouse
