#pragma once
// Internal to the audio module: what the Audio service asks of a sound output. The service owns
// the sources' rules (volume, mute, master volume and pause, exemptions); a backend only sounds
// voices with the gain and pause it is given.
#include <memory>
#include <string>

#include "platform/audio/sounds.h"

namespace ph::audio_backend {

class Backend {
 public:
  virtual ~Backend() = default;
  virtual const char* name() const = 0;  // "silent" or "mixer", for the dump
  // Starts one voice of a clip whose length is known. Returns an id > 0, or 0 when it cannot play.
  virtual int start(sound::Clip& clip, float length, bool loop, float gain, bool paused) = 0;
  virtual void stop(int voice) = 0;
  virtual void set(int voice, float gain, bool paused) = 0;
  // Still sounding, or held by a pause.
  virtual bool playing(int voice) = 0;
  // Real time has passed (the silent backend moves its voices on; a device keeps its own clock).
  virtual void advance(float /*realSeconds*/) {}
  // The clip table was replaced: stops every voice and drops cached sounds.
  virtual void reset() = 0;
};

std::unique_ptr<Backend> makeSilent();
// SDL_mixer on the audio device; null (after a warning) when no device can be opened.
std::unique_ptr<Backend> makeMixer();

}  // namespace ph::audio_backend
