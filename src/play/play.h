#pragma once
// Play objects: the play object model and its sorting, the dragger, placing areas, the drop
// decision and the small effects of holding and placing.
#include "play/interactable.h"
#include "play/interactable_event_handler.h"
#include "play/item_mover.h"
#include "play/placing_object_data.h"
#include "play/placing_object_data_event_handler.h"

namespace playhouse {
void registerPlayClasses();  // the play classes and ItemMover's shared statics; once per run
}
