#include "scenes/spoon_drag.h"

namespace playhouse {

bool spoon_drag::onetime = false;

PH_DEFINE_CLASS(spoon_drag)

void spoon_drag::reflect(ph::ClassBuilder<spoon_drag>&) {}

}  // namespace playhouse
