#pragma once
// The engine core: scene objects and transforms, components and behaviours, handles, events,
// reflection, timed calls and sequences, scenes, time, log and random. It leaves out the JSON
// library: a file that reads or writes values (a class's reflect(), a dump section) includes
// codec.h, one that registers statics statics.h.
#include "platform/core/behaviour.h"
#include "platform/core/check.h"
#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/event.h"
#include "platform/core/instance_list.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/reflection.h"
#include "platform/core/routine.h"
#include "platform/core/screen.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/core/types.h"

namespace ph {
void registerCoreClasses();  // nothing to register yet beyond the base classes; kept for symmetry
}
