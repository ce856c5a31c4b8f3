/*
 * A behaviour that exposes no fields or steps and overrides no callbacks.
 */
#include "scenes/check_apples_parret.h"

#include "platform/core/codec.h"

namespace playhouse {

void check_apples_parret::reflect(ph::ClassBuilder<check_apples_parret>&) {}

}  // namespace playhouse
