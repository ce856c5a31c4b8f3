/*
 * Registers the three audio behaviours, then adds four statics of sound_controller by address
 * under dotted names; the instance references are not among them.
 */
#include "audio/sounds.h"

#include "platform/core/statics.h"

namespace playhouse {

void registerSoundClasses() {
  ph::registerClass<SoundManager>();
  ph::registerClass<sound_controller>();
  ph::registerClass<BgSoundController>();
  ph::Statics::add("sound_controller.mus", &sound_controller::mus);
  ph::Statics::add("sound_controller.son", &sound_controller::son);
  ph::Statics::add("sound_controller.vib", &sound_controller::vib);
  ph::Statics::add("sound_controller.tree", &sound_controller::tree);
}

}  // namespace playhouse
