#include "scenes/pressure_cooker_checker.h"

#include "platform/core/codec.h"

namespace playhouse {

bool pressure_cooker_checker::led_is_off = false;

void pressure_cooker_checker::reflect(ph::ClassBuilder<pressure_cooker_checker>&) {}

}  // namespace playhouse
