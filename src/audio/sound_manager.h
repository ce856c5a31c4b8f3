#pragma once
// The effects player of a play scene: one-shot effects that overlap on one source, and one
// continuous sound at a time on another. Callers reach it through instance.
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/core.h"

namespace playhouse {

class SoundManager : public ph::Behaviour {
  PH_CLASS(SoundManager, ph::Behaviour)
  static ph::Ref<SoundManager> instance;     // the player of the current scene; the newest one wins
  ph::Ref<ph::AudioSource> effectSource;     // plays every one-shot; one-shots overlap
  ph::Ref<ph::AudioSource> loopSource;       // plays the one continuous sound
  std::string buttonClick;                   // the shared click of buttons and taps
  std::string SelectClick;                   // held for the scene; nothing plays it
  std::string hitPSEffect;                   // played after each cheer-up
  std::vector<std::string> arrayOfCheerUps;  // cheer-up voices, one drawn at random
  std::string LetsPlay;                      // held for the scene; nothing plays it

  void PlayEffect(const std::string& clip);  // once on effectSource, over whatever sounds
  void PlayLoop(const std::string& clip);    // replaces the loop source's clip and starts it afresh
  void StopLoop();                           // stops the loop source and clears its clip
  void PlayCherUp();                         // a random cheer-up and hitPSEffect, together

  void onCreate() override;
};

}  // namespace playhouse
