/*
 * Makes the drag switch a reflected field; the callbacks are left out.
 */
#include "input/action_handler.h"

#include "platform/core/codec.h"

namespace playhouse {

void ActionHandler::reflect(ph::ClassBuilder<ActionHandler>& c) { c.field("isDragable", &ActionHandler::isDragable); }

}  // namespace playhouse
