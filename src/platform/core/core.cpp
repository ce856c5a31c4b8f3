#include "platform/core/core.h"

namespace ph {
void registerCoreClasses() {}
}  // namespace ph
