#pragma once
// The background music holder. The first one made keeps its object across every scene load, so
// the music runs on from scene to scene; a later copy, brought by a scene loaded again, removes
// itself. The music source starts by itself and repeats (its own scene settings).
#include "platform/audio/audio.h"
#include "platform/core/core.h"

namespace playhouse {

class BgSoundController : public ph::Behaviour {
  PH_CLASS(BgSoundController, ph::Behaviour)
  static ph::Ref<BgSoundController> instance;  // the one music holder of the app
  ph::Ref<ph::AudioSource> audioSource;        // the music source

  static BgSoundController* Instance() { return instance.get(); }  // null before the first holder
  static ph::AudioSource* musicSource();                           // the holder's music source, or null
  void play1() {}                                                  // bound by scenes; does nothing
  void play2() {}                                                  // bound by scenes; does nothing

  void onCreate() override;
};

}  // namespace playhouse
