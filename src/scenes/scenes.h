#pragma once
// Scene scripts and mini-games: tap scripts, the kitchen, darts, birds, sand play, small toys.
#include "scenes/ball_ai.h"
#include "scenes/bed_particel.h"
#include "scenes/birds_ai.h"
#include "scenes/bukets_move.h"
#include "scenes/check_apples_parret.h"
#include "scenes/check_cooker.h"
#include "scenes/door_open_close.h"
#include "scenes/jumping_jacks.h"
#include "scenes/on_off_item_controll.h"
#include "scenes/play_eating_particles.h"
#include "scenes/playparticles_pl.h"
#include "scenes/pos_check.h"
#include "scenes/pressure_cooker_checker.h"
#include "scenes/raycast_door_wash.h"
#include "scenes/raycast_dressup.h"
#include "scenes/raycast_light.h"
#include "scenes/see_saw.h"
#include "scenes/set_2.h"
#include "scenes/set_off_sitting_collider.h"
#include "scenes/spoon_drag.h"
#include "scenes/taget_dart_move.h"
#include "scenes/tap_able_items.h"
#include "scenes/tap_for_tries.h"
#include "scenes/tap_object_kitchen.h"
#include "scenes/throw_object.h"

namespace playhouse {

// Registers the scene scripts' classes and their shared statics for the dump. The statics-only
// classes are not offered to scene data until their behaviour exists.
void registerScenesClasses();

}  // namespace playhouse
