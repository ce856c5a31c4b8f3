#pragma once
// Audio: sources that play clips by name under one master volume and one master pause, over a
// sound output (SDL_mixer in the window host; a silent recorder in headless runs and tests, which
// lists every play in the dump). Clips are the entries of content/sounds.json: OGG or WAV files in
// content/sounds/, or synthesis descriptors (docs/audio.md).
//
// Voices keep time in real time, as a sound card does: a clip ends once its length has passed in
// real time, whatever the time scale, and a voice held by the master pause stands still.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/reflection.h"

namespace ph {

namespace audio_backend {
class Backend;
}

// Plays one clip at a time (play) and any number of overlapping one-shots (playOneShot).
class AudioSource : public Component {
  PH_CLASS(AudioSource, Component)
  std::string clip;                   // a clip name of content/sounds.json; empty: none
  bool loop = false;                  // the clip started by play() repeats; read when it starts
  float volume = 1;                   // 0 to 1; times the master volume unless exempt
  bool mute = false;                  // silent, but the voices go on
  bool playOnAwake = true;            // play() each time the source becomes live
  bool ignoreListenerVolume = false;  // exempt from the master volume
  bool ignoreListenerPause = false;   // keeps sounding under the master pause

  // Both play only while the source is live (enabled, on an active object).
  void play();  // starts `clip` from the beginning, replacing what play() started before
  void playOneShot(const std::string& clipName, float volumeScale = 1);  // overlaps everything
  void stop();                            // stops the clip and every one-shot of this source
  bool isPlaying() const;                 // any voice of this source is sounding or held by the pause
  void setClip(const std::string& name);  // a different clip stops the one playing
  float time() const;                     // seconds into the clip started by play(); 0 when none plays
  float length() const;                   // seconds of `clip`; 0 when it cannot be played

  void onEnable() override;   // plays when playOnAwake
  void onDisable() override;  // stops
  void onDestroy() override;  // stops

 private:
  friend class Audio;
  int voice_ = 0;  // the Audio service's voice started by play()
};

enum class AudioOutput { Silent, Device };  // Device: SDL_mixer on the sound card (the window host)

// A voice sounding now.
struct VoiceState {
  std::string source;  // path of the source's object, taken when the voice started
  std::string clip;
  bool loop = false;
  bool oneShot = false;
  float volume = 0;  // the gain it sounds with: source volume x one-shot scale x master unless exempt, 0 when muted
  bool paused = false;
  float time = 0;  // seconds into the clip
};

// One play, for the dump and tests.
struct PlayRecord {
  long frame = 0;
  std::string source;
  std::string clip;
  float volume = 0;  // the gain when it started
};

// The audio service. Device output falls back to silent (with a warning) when no device opens.
// The master volume and master pause are what the game calls the listener.
class Audio : public System {
 public:
  explicit Audio(AudioOutput output = AudioOutput::Silent);
  ~Audio() override;
  // The engine's audio service, added with `output` when it is missing; call before the first frame.
  static Audio& install(Engine& engine, AudioOutput output = AudioOutput::Silent);
  static Audio* current();  // the running engine's audio service, or null

  float masterVolume() const { return masterVolume_; }
  void setMasterVolume(float v);  // clamped to 0..1 (not a number: 1); reaches sounding voices at once
  bool masterPause() const { return masterPause_; }
  void setMasterPause(bool paused);  // holds every voice of a source without ignoreListenerPause
  const char* backendName() const;
  const std::vector<PlayRecord>& played() const { return played_; }
  std::vector<VoiceState> playing() const;  // in the order they started

  void input() override;                // the frame's real time passes for every voice; ended ones go
  void endOfFrame() override;           // voices follow their sources' volume, mute and exemptions
  void appPause(bool paused) override;  // in the background every voice is held
  void dumpState(Json& root, const WriteContext& ctx) const override;  // the "audio" section

 private:
  // What sources call; start returns the voice id, 0 when nothing plays.
  friend class AudioSource;
  int start(AudioSource& s, const std::string& clipName, bool oneShot, float scale);
  void stopVoice(int voice);                       // 0 or an ended voice: nothing
  void stopVoices(const AudioSource& s);           // every voice of the source
  bool sourcePlaying(const AudioSource& s) const;  // any voice of the source sounds or is held
  float voiceTime(int voice) const;                // seconds into the clip; 0 for no voice

  struct Voice {
    int id = 0;
    Ref<AudioSource> source;
    const AudioSource* key = nullptr;  // identity only, never read
    std::string path;
    std::string clip;
    bool loop = false;
    bool oneShot = false;
    float scale = 1;
    float length = 0;
    double elapsed = 0;
    float gain = 0;
    bool paused = false;
  };
  void effective(const Voice& v, float& gain, bool& paused) const;
  void apply(Voice& v, bool force);
  void applyAll();
  void syncLibrary();

  std::unique_ptr<audio_backend::Backend> backend_;
  std::vector<Voice> voices_;
  std::vector<PlayRecord> played_;
  std::set<std::string> warned_;
  float masterVolume_ = 1;
  bool masterPause_ = false;
  bool appPaused_ = false;
  unsigned libraryGeneration_ = 0;
};

namespace audio {
// The master volume and pause of the running engine's audio service; without one the volume
// reads 1, the pause false, and setting either does nothing.
float masterVolume();
void setMasterVolume(float v);
bool masterPause();
void setMasterPause(bool paused);

// Reads content/sounds.json into the clip table every source plays from. Returns the problems
// ("sounds.json: NAME: what is wrong"), each logged as a warning; a broken entry never plays.
// A content folder without sounds.json gives an empty table. The content checker, which reports
// the problems itself through checkSounds, loads with logProblems false.
std::vector<std::string> loadSounds(const std::string& contentDir, bool logProblems = true);
// The same from a table already read (tests, tools); files are found in soundsDir.
std::vector<std::string> setSounds(const Json& table, const std::string& soundsDir, bool logProblems = true);
// Every problem of content/sounds.json, file headers included, without touching the table (the checker).
[[nodiscard]] std::vector<std::string> checkSounds(const std::string& contentDir);
// "" when the clip can be played (or no table is loaded yet), else what is wrong; for scene-data rules.
[[nodiscard]] std::string checkClip(const std::string& name);
float clipLength(const std::string& name);  // seconds; -1 when it cannot be played
}  // namespace audio

void registerAudioClasses();  // AudioSource

}  // namespace ph
