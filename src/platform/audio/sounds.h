#pragma once
// Internal to the audio module: the clip table read from content/sounds.json. A clip is a file in
// content/sounds/ (OGG or WAV) or a synthesis descriptor, turned into samples once on first use.
#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace ph::sound {

using Json = nlohmann::json;

constexpr int kSampleRate = 44100;  // synthesised clips are mono at this rate

enum class Waveform { Sine, Square, Triangle, Saw, Noise };

// Attack, decay and release in seconds; sustain is a level from 0 to 1.
struct Envelope {
  float attack = 0.005f;
  float decay = 0.0f;
  float sustain = 1.0f;
  float release = 0.02f;
};

// One tone of a descriptor: a frequency (or a glide from -> to) for a duration, or a rest.
struct Note {
  float from = 0;  // Hz
  float to = 0;    // Hz; equal to `from` when there is no glide
  float duration = 0;
  float volume = 1;
  bool rest = false;
};

struct Synth {
  Waveform waveform = Waveform::Sine;
  Envelope envelope;
  float volume = 1;
  std::vector<Note> notes;  // a single tone is one note
};

struct Clip {
  std::string name;
  std::string file;  // path of a file clip; empty for a synthesised one
  Synth synth;
  std::string problem;                                   // why the entry cannot be played; empty when it can
  float length = -1;                                     // seconds; -1 until known
  std::shared_ptr<const std::vector<std::int16_t>> pcm;  // synthesised samples, made once
};

// Reads one descriptor. Returns "" or what is wrong with it.
std::string parseSynth(const Json& v, Synth& out);
// The samples of a descriptor, mono at kSampleRate, each from -1 to 1.
std::vector<float> synthesise(const Synth& s);
std::size_t synthSampleCount(const Synth& s);
// The length of an OGG Vorbis or WAV file from its headers, or -1 with `error` set.
float fileLength(const std::string& path, std::string& error);

// The table every source plays from; one per process, replaced by each load.
class Library {
 public:
  // Replaces the table. Returns the problems, "sounds.json: NAME: what is wrong".
  std::vector<std::string> set(const Json& table, const std::string& soundsDir);
  void clear();
  bool loaded() const { return loaded_; }
  Clip* find(const std::string& name);
  // The clip's length in seconds, or -1 when it cannot be played (the reason is logged once).
  float length(Clip& c);
  // Synthesised samples (made on first use); null for file clips.
  std::shared_ptr<const std::vector<std::int16_t>> pcm(Clip& c);
  unsigned generation() const { return generation_; }  // grows on every load

 private:
  std::map<std::string, Clip, std::less<>> clips_;
  bool loaded_ = false;
  unsigned generation_ = 0;
};

Library& library();

// Parses a whole sounds.json table into clips without keeping them.
std::vector<std::string> parseTable(const Json& table, const std::string& soundsDir,
                                    std::map<std::string, Clip, std::less<>>& out);

}  // namespace ph::sound
