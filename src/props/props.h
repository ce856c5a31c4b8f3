#pragma once
// Props and devices: lockers and their point guard, switches and state changers, the
// generators (object pool, vending machine, cash machine, printer), the lift and the scene
// splash, cell doors and exit doors, the shared locking of the placing areas behind a door,
// threads and strings, and the small mechanics (a hinged arm, paper and pencil, a force-drag object).
#include "props/area_lock.h"
#include "props/atm_machine.h"
#include "props/attacher_objects.h"
#include "props/bill_generator_printer.h"
#include "props/cell_door_handler.h"
#include "props/door_scripts.h"
#include "props/drag_force_object.h"
#include "props/elevator_handling.h"
#include "props/for_handling_locker_on_reset.h"
#include "props/for_paper_collision.h"
#include "props/hinge_machines_objects.h"
#include "props/locker_object.h"
#include "props/object_generator.h"
#include "props/splash_controller.h"
#include "props/state_changer_object.h"
#include "props/switcher_object.h"
#include "props/thread_handler.h"
#include "props/thread_renderer.h"
#include "props/vending_machine.h"

namespace playhouse {

// Registers the props' classes, and the dump's "effects" entry: whether each particle effect of an
// object is playing and each lightning effect is on, so runs can see a device's effects.
void registerPropsClasses();

}  // namespace playhouse
