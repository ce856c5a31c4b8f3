#include "audio/bg_sound_controller.h"

#include "platform/core/codec.h"

namespace playhouse {

ph::Ref<BgSoundController> BgSoundController::instance;

void BgSoundController::reflect(ph::ClassBuilder<BgSoundController>& c) {
  c.field("audioSource", &BgSoundController::audioSource)
      .step("play1", &BgSoundController::play1)
      .step("play2", &BgSoundController::play2);
}

ph::AudioSource* BgSoundController::musicSource() {
  BgSoundController* holder = instance.get();
  return holder ? holder->audioSource.get() : nullptr;
}

void BgSoundController::onCreate() {
  ph::Engine& engine = ph::Engine::get();
  if (engine.removeIfNotFirst("BgSoundController", object())) {
    // Going inactive now stops the copy's own music before it could be heard over the first one.
    object().setActive(false);
    return;
  }
  instance = this;
  engine.keepAcrossLoads(object());
}

}  // namespace playhouse
