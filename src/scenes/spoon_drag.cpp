#include "scenes/spoon_drag.h"

#include "platform/core/codec.h"

namespace playhouse {

bool spoon_drag::onetime = false;

void spoon_drag::reflect(ph::ClassBuilder<spoon_drag>&) {}

}  // namespace playhouse
