/*
 * Hands the platform the scene scripts in two passes: first each class by type, then a number of
 * static variables by name and address. A static belongs to its class and not to one object, so
 * the reflect methods, which list the fields of an instance, do not cover it. A script added to
 * the game, or a static added to a script, has to be entered here by hand.
 */
#include "scenes/scenes.h"

#include "platform/core/statics.h"

namespace playhouse {

void registerScenesClasses() {
  ph::registerClass<On_off_item_controll>();
  ph::registerClass<raycast_dressup>();
  ph::registerClass<Raycast_light>();
  ph::registerClass<raycast_door_wash>();
  ph::registerClass<door_open_close>();
  ph::registerClass<Tap_Able_items>();
  ph::registerClass<playparticles_pl>();
  ph::registerClass<jumping_jacks>();
  ph::registerClass<set_off_sitting_collider>();
  ph::registerClass<see_saw>();
  ph::registerClass<set_2>();
  ph::registerClass<bed_particel>();
  ph::registerClass<play_eating_particles>();
  ph::registerClass<tap_for_tries>();
  ph::registerClass<check_apples_parret>();
  ph::registerClass<ball_AI>();
  ph::registerClass<taget_dart_move>();
  ph::registerClass<throw_object>();
  ph::registerClass<Tap_object_kitchen>();
  ph::registerClass<Check_cooker>();
  ph::registerClass<pressure_cooker_checker>();
  ph::registerClass<Birds_AI>();
  ph::registerClass<POS1_Check>();
  ph::registerClass<POS2_Check>();
  ph::registerClass<POS3_Check>();
  ph::registerClass<POS4_Check>();
  ph::registerClass<spoon_drag>();
  ph::registerClass<bukets_move>();
  // The text is a hand-written "Class.member" key that the compiler cannot check against the
  // address beside it, so renaming a member means changing both. The address of a static is a
  // plain pointer that stays valid with no instance alive.
  ph::Statics::add("Tap_object_kitchen.fire_is_playing", &Tap_object_kitchen::fire_is_playing);
  ph::Statics::add("Tap_object_kitchen.oven_door_open", &Tap_object_kitchen::oven_door_open);
  ph::Statics::add("Tap_object_kitchen.oven_animation_playing", &Tap_object_kitchen::oven_animation_playing);
  ph::Statics::add("Check_cooker.Im_on_fire", &Check_cooker::Im_on_fire);
  ph::Statics::add("pressure_cooker_checker.led_is_off", &pressure_cooker_checker::led_is_off);
  ph::Statics::add("Birds_AI.target_name", &Birds_AI::target_name);
  ph::Statics::add("POS1_Check.its_hold", &POS1_Check::its_hold);
  ph::Statics::add("POS2_Check.its_hold", &POS2_Check::its_hold);
  ph::Statics::add("POS3_Check.its_hold", &POS3_Check::its_hold);
  ph::Statics::add("POS4_Check.its_hold", &POS4_Check::its_hold);
  ph::Statics::add("spoon_drag.onetime", &spoon_drag::onetime);
  ph::Statics::add("spoon_drag.onetime2", &spoon_drag::onetime2);
  ph::Statics::add("taget_dart_move.targetlock", &taget_dart_move::targetlock);
}

}  // namespace playhouse
