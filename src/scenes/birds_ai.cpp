#include "scenes/birds_ai.h"

#include "platform/core/codec.h"

namespace playhouse {

std::string Birds_AI::target_name = {};

void Birds_AI::reflect(ph::ClassBuilder<Birds_AI>&) {}

}  // namespace playhouse
