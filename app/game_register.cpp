#include "game_register.h"

namespace ph {

// Each game folder exposes one register function in its public header; they are called here,
// in the order the folders build on each other.
void registerGameClasses() {}

}  // namespace ph
