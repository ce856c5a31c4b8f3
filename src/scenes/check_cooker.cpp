#include "scenes/check_cooker.h"

#include "platform/core/codec.h"

namespace playhouse {

bool Check_cooker::Im_on_fire = false;

void Check_cooker::reflect(ph::ClassBuilder<Check_cooker>&) {}

}  // namespace playhouse
