#pragma once
// Audio: the effects player, the numbered sounds with the stored switches, the music holder.
#include "audio/bg_sound_controller.h"
#include "audio/sound_controller.h"
#include "audio/sound_manager.h"

namespace playhouse {

// Registers the audio classes and their shared statics for the dump.
void registerSoundClasses();

}  // namespace playhouse
