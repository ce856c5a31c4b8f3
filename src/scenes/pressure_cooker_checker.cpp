#include "scenes/pressure_cooker_checker.h"

namespace playhouse {

bool pressure_cooker_checker::led_is_off = false;

PH_DEFINE_CLASS(pressure_cooker_checker)

void pressure_cooker_checker::reflect(ph::ClassBuilder<pressure_cooker_checker>&) {}

}  // namespace playhouse
