/*
 * Passes the two switch clicks on to the current sound_controller, looked up anew at each click,
 * and lends it the popup's icons at start.
 */
#include "shell/sound_switches.h"

#include "audio/sound_controller.h"
#include "platform/core/codec.h"
#include "platform/ui/ui.h"

namespace playhouse {

void SoundSwitches::reflect(ph::ClassBuilder<SoundSwitches>& c) {
  c.field("musicIcon", &SoundSwitches::musicIcon)
      .field("soundIcon", &SoundSwitches::soundIcon)
      .step("music", &SoundSwitches::music)
      .step("sound", &SoundSwitches::sound);
}

void SoundSwitches::onStart() {
  sound_controller* sc = sound_controller::instance.get();
  if (!sc) return;
  // Each slot is tested on its own and filled only when empty, so an icon the scene has set stays
  // in place.
  if (!sc->musicssp.get()) sc->musicssp = musicIcon;
  if (!sc->soundsp.get()) sc->soundsp = soundIcon;
}

void SoundSwitches::music() {
  if (sound_controller* sc = sound_controller::instance.get()) sc->musicclick();
}

void SoundSwitches::sound() {
  if (sound_controller* sc = sound_controller::instance.get()) sc->soundclick();
}

}  // namespace playhouse
