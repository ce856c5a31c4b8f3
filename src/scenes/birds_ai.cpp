#include "scenes/birds_ai.h"

namespace playhouse {

std::string Birds_AI::target_name = {};

PH_DEFINE_CLASS(Birds_AI)

void Birds_AI::reflect(ph::ClassBuilder<Birds_AI>&) {}

}  // namespace playhouse
