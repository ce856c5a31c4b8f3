#include "scenes/taget_dart_move.h"

#include "platform/core/codec.h"

namespace playhouse {

bool taget_dart_move::targetlock = false;

void taget_dart_move::reflect(ph::ClassBuilder<taget_dart_move>&) {}

}  // namespace playhouse
