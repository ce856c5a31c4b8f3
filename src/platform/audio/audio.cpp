/*
 * Plays named clips for sources in the scene and keeps a list of the voices that are sounding. A
 * source asks the service for a voice; the service looks the clip up in the shared sound library,
 * starts it on the backend and stores the id the backend returned. Early in each frame input()
 * moves the voices on and drops the finished ones, and endOfFrame() passes changed volumes, mutes
 * and pauses to the backend. The free functions at the end load and check the clip table, and fall
 * back to defaults when no service runs.
 */
#include "platform/audio/audio.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/audio/backend.h"
#include "platform/audio/sounds.h"
#include "platform/core/codec.h"
#include "platform/core/files.h"
#include "platform/core/loader.h"
#include "platform/core/log.h"

namespace ph {
namespace {

constexpr std::size_t kMostRecords = 100000;  // a long window session must not grow without end

// Shared by all sources, so a missing service is reported once.
bool warnedNoService = false;

// A source that is not live (disabled, or on an inactive object) plays nothing.
Audio* service(const AudioSource& s) {
  if (!s.isActiveAndEnabled()) return nullptr;
  Audio* a = Audio::current();
  if (!a && !warnedNoService) {
    log::warning("audio: no audio service; sounds are not played");
    warnedNoService = true;
  }
  return a;
}

}  // namespace

// ---------------------------------------------------------------- AudioSource

void AudioSource::reflect(ClassBuilder<AudioSource>& c) {
  c.field("clip", &AudioSource::clip)
      .field("loop", &AudioSource::loop)
      .field("volume", &AudioSource::volume)
      .field("mute", &AudioSource::mute)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .field("ignoreListenerVolume", &AudioSource::ignoreListenerVolume)
      .field("ignoreListenerPause", &AudioSource::ignoreListenerPause)
      .step("Play", &AudioSource::play)
      .step("Stop", &AudioSource::stop);
  c.validate([](const AudioSource& s, std::vector<std::string>& problems) {
    if (!s.clip.empty())
      if (std::string e = audio::checkClip(s.clip); !e.empty()) problems.push_back("clip: " + e);
    // Written as a negated range so that a NaN volume, which fails both comparisons, is reported
    // too.
    if (!(s.volume >= 0 && s.volume <= 1)) problems.push_back("volume: must be from 0 to 1");
  });
}

void AudioSource::play() {
  if (clip.empty()) return;
  if (Audio* a = service(*this)) {
    // An unknown clip plays nothing and leaves what is sounding alone.
    const int v = a->start(*this, clip, false, 1);
    if (v == 0) return;
    // The old voice ends only after the new one has started. One-shots of this source are not
    // touched.
    a->stopVoice(voice_);
    voice_ = v;
  }
}

void AudioSource::playOneShot(const std::string& clipName, float volumeScale) {
  if (clipName.empty()) return;
  // The voice id is not kept, so one-shots overlap freely and neither play() nor setClip() cuts
  // them off; stop() still ends them.
  if (Audio* a = service(*this)) a->start(*this, clipName, true, volumeScale);
}

void AudioSource::stop() {
  // Goes to the service directly, because service() gives null for a source that is not live and
  // onDisable() and onDestroy() still have to silence it.
  if (Audio* a = Audio::current()) a->stopVoices(*this);
  voice_ = 0;
}

bool AudioSource::isPlaying() const {
  const Audio* a = Audio::current();
  // One-shots count as playing, and so do paused voices.
  return a && a->sourcePlaying(*this);
}

void AudioSource::setClip(const std::string& name) {
  // Setting the same name again leaves the sound running. A new name ends the main voice but does
  // not start the new clip.
  if (name == clip) return;
  if (Audio* a = Audio::current()) a->stopVoice(voice_);
  voice_ = 0;
  clip = name;
}

float AudioSource::time() const {
  const Audio* a = Audio::current();
  return a ? a->voiceTime(voice_) : 0.0f;
}

// clipLength() answers -1 for a clip that is unknown or cannot be played; callers here get 0.
float AudioSource::length() const { return std::max(0.0f, audio::clipLength(clip)); }

void AudioSource::onEnable() {
  if (playOnAwake) play();
}
void AudioSource::onDisable() { stop(); }
void AudioSource::onDestroy() { stop(); }

// ---------------------------------------------------------------- Audio

Audio::Audio(AudioOutput output) {
  if (output == AudioOutput::Device) backend_ = audio_backend::makeMixer();
  // Covers both a request for silent output and a mixer that could not be made.
  if (!backend_) backend_ = audio_backend::makeSilent();
  // Taken now so that only a clip table set later counts as new in syncLibrary().
  libraryGeneration_ = sound::library().generation();
}

Audio::~Audio() = default;

Audio& Audio::install(Engine& engine, AudioOutput output) {
  // A second call returns the existing service and ignores `output`.
  if (Audio* a = engine.system<Audio>()) return *a;
  return engine.addSystem(std::make_unique<Audio>(output));
}

Audio* Audio::current() { return Engine::hasInstance() ? Engine::get().system<Audio>() : nullptr; }

const char* Audio::backendName() const { return backend_->name(); }

void Audio::setMasterVolume(float v) {
  // NaN or infinity falls back to full volume, since clamp() would let NaN through.
  masterVolume_ = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
  applyAll();
}

void Audio::setMasterPause(bool paused) {
  masterPause_ = paused;
  applyAll();
}

void Audio::appPause(bool paused) {
  appPaused_ = paused;  // in the background every voice holds, exempt or not
  applyAll();
}

void Audio::effective(const Voice& v, float& gain, bool& paused) const {
  const AudioSource* s = v.source.get();
  // A voice whose source is gone is held silent until endOfFrame() removes it.
  if (!s) {
    gain = 0;
    paused = true;
    return;
  }
  const float own = std::isfinite(s->volume) ? std::clamp(s->volume, 0.0f, 1.0f) : 0.0f;
  // With volume 0.5, scale 0.8 and master volume 0.5 the gain is 0.2, or 0.4 when the source
  // ignores the listener volume. The scale has no upper limit, so the gain can go above 1.
  gain = s->mute ? 0.0f : own * std::max(0.0f, v.scale) * (s->ignoreListenerVolume ? 1.0f : masterVolume_);
  paused = appPaused_ || (masterPause_ && !s->ignoreListenerPause);
}

void Audio::apply(Voice& v, bool force) {
  float gain;
  bool paused;
  effective(v, gain, paused);
  // Keeps the backend from being called for every voice in every frame when nothing has changed.
  if (!force && gain == v.gain && paused == v.paused) return;
  v.gain = gain;
  v.paused = paused;
  backend_->set(v.id, gain, paused);
}

void Audio::applyAll() {
  for (Voice& v : voices_) apply(v, false);
}

void Audio::syncLibrary() {
  const unsigned g = sound::library().generation();
  if (g == libraryGeneration_) return;
  // A new clip table: cached sounds are stale, so every voice ends.
  libraryGeneration_ = g;
  backend_->reset();
  voices_.clear();
}

int Audio::start(AudioSource& s, const std::string& clipName, bool oneShot, float scale) {
  syncLibrary();
  sound::Clip* clip = sound::library().find(clipName);
  const float length = clip ? sound::library().length(*clip) : -1.0f;
  if (length <= 0) {
    // Warned once per clip name, even when several sources ask for it.
    if (warned_.insert(clipName).second) {
      const std::string why = !clip ? "there is no such sound" : clip->problem;
      log::warning("audio: cannot play \"" + clipName + "\" on " + objectPath(s.object()) + ": " + why);
    }
    return 0;
  }
  Voice v;
  v.source = &s;
  // The bare address serves only for comparison in stopVoices() and sourcePlaying(), so a voice
  // can still be matched when its Ref gives null. The path is kept as text for the same reason:
  // reports can name the source without it.
  v.key = &s;
  v.path = objectPath(s.object());
  v.clip = clipName;
  v.loop = oneShot ? false : s.loop;
  v.oneShot = oneShot;
  v.scale = scale;
  v.length = length;
  // Worked out before the start, so that the voice begins at the right volume, and already paused
  // when a pause is on.
  effective(v, v.gain, v.paused);
  v.id = backend_->start(*clip, length, v.loop, v.gain, v.paused);
  if (v.id == 0) return 0;
  // Past the limit sounds still play but are no longer recorded.
  if (played_.size() < kMostRecords) played_.push_back({Engine::get().time().frameCount, v.path, clipName, v.gain});
  voices_.push_back(std::move(v));
  return voices_.back().id;
}

void Audio::stopVoice(int voice) {
  // 0 means no voice, and an id that is no longer in the list is ignored as well, so callers may
  // pass the id of a voice that has finished.
  if (voice == 0) return;
  for (auto it = voices_.begin(); it != voices_.end(); ++it)
    if (it->id == voice) {
      backend_->stop(voice);
      voices_.erase(it);
      return;
    }
}

void Audio::stopVoices(const AudioSource& s) {
  for (auto it = voices_.begin(); it != voices_.end();) {
    if (it->key == &s) {
      backend_->stop(it->id);
      it = voices_.erase(it);
    } else {
      ++it;
    }
  }
}

bool Audio::sourcePlaying(const AudioSource& s) const {
  for (const Voice& v : voices_)
    if (v.key == &s) return true;
  return false;
}

float Audio::voiceTime(int voice) const {
  if (voice == 0) return 0;
  for (const Voice& v : voices_)
    if (v.id == voice)
      return float(v.loop ? std::fmod(v.elapsed, double(v.length)) : std::min(v.elapsed, double(v.length)));
  return 0;
}

void Audio::input() {
  syncLibrary();
  // Every voice here started in an earlier frame, so this frame's real time has passed for it.
  const float dt = Engine::get().time().unscaledDeltaTime;
  // The backend moves on first, so that playing() below answers for this frame.
  backend_->advance(dt);
  for (auto it = voices_.begin(); it != voices_.end();) {
    // Paused voices do not age. The elapsed time is for reporting only; the backend decides when a
    // voice is over.
    if (!it->paused) it->elapsed += dt;
    if (!backend_->playing(it->id)) {
      it = voices_.erase(it);
    } else {
      ++it;
    }
  }
}

void Audio::endOfFrame() {
  // Sources change their volume, mute and exemptions in plain fields; the voices follow here.
  for (auto it = voices_.begin(); it != voices_.end();) {
    // The source is gone without having stopped its voices, so they are ended here.
    if (!it->source) {
      backend_->stop(it->id);
      it = voices_.erase(it);
    } else {
      apply(*it, false);
      ++it;
    }
  }
}

std::vector<VoiceState> Audio::playing() const {
  std::vector<VoiceState> out;
  for (const Voice& v : voices_) out.push_back({v.path, v.clip, v.loop, v.oneShot, v.gain, v.paused, voiceTime(v.id)});
  return out;
}

void Audio::dumpState(Json& root, const WriteContext&) const {
  Json a = Json::object();
  a["backend"] = backend_->name();
  a["masterVolume"] = masterVolume_;
  a["masterPause"] = masterPause_;
  Json played = Json::array();
  for (const PlayRecord& r : played_)
    played.push_back({{"frame", r.frame}, {"source", r.source}, {"clip", r.clip}, {"volume", r.volume}});
  a["played"] = std::move(played);
  Json now = Json::array();
  for (const VoiceState& v : playing())
    now.push_back({{"source", v.source},
                   {"clip", v.clip},
                   {"loop", v.loop},
                   {"oneShot", v.oneShot},
                   {"volume", v.volume},
                   {"paused", v.paused},
                   {"time", v.time}});
  a["playing"] = std::move(now);
  root["audio"] = std::move(a);
}

// ---------------------------------------------------------------- the clip table

namespace audio {

float masterVolume() {
  const Audio* a = Audio::current();
  // Without a service the volume reads as 1, and the setter below does nothing.
  return a ? a->masterVolume() : 1.0f;
}
void setMasterVolume(float v) {
  if (Audio* a = Audio::current()) a->setMasterVolume(v);
}
bool masterPause() {
  const Audio* a = Audio::current();
  return a && a->masterPause();
}
void setMasterPause(bool paused) {
  if (Audio* a = Audio::current()) a->setMasterPause(paused);
}

namespace {

// Reads content/sounds.json; `present` is false when the folder has none.
std::vector<std::string> readTable(const std::string& contentDir, Json& table, bool& present) {
  const std::filesystem::path path = std::filesystem::path(contentDir) / "sounds.json";
  // A missing file is not a problem, only `present` = false. A file that cannot be read gives one
  // message, and in both cases the table is an empty object the caller can go on with.
  present = files::kind(path.string()) != files::Kind::None;
  table = Json::object();
  if (!present) return {};
  if (std::string err = readJsonFile(path.string(), "sounds.json", table); !err.empty()) {
    table = Json::object();
    return {err};
  }
  return {};
}

std::string soundsDir(const std::string& contentDir) { return (std::filesystem::path(contentDir) / "sounds").string(); }

}  // namespace

std::vector<std::string> setSounds(const Json& table, const std::string& dir, bool logProblems) {
  auto problems = sound::library().set(table, dir);
  if (logProblems)
    for (const auto& p : problems) log::warning("audio: " + p);
  return problems;
}

std::vector<std::string> loadSounds(const std::string& contentDir, bool logProblems) {
  Json table;
  bool present = false;
  auto problems = readTable(contentDir, table, present);
  if (logProblems) {
    for (const auto& p : problems) log::warning("audio: " + p);
    if (!present) log::info("audio: the content folder has no sounds.json; there are no sounds");
  }
  // Runs even when the file is missing or broken, so an empty table then replaces the earlier one.
  // setSounds() logs its own problems, which is why only the reading problems are logged above.
  auto more = setSounds(table, soundsDir(contentDir), logProblems);
  problems.insert(problems.end(), more.begin(), more.end());
  return problems;
}

std::vector<std::string> checkSounds(const std::string& contentDir) {
  Json table;
  bool present = false;
  auto problems = readTable(contentDir, table, present);
  // Parsed into a local map, so checking a folder leaves the library in use as it is.
  std::map<std::string, sound::Clip, std::less<>> clips;
  auto more = sound::parseTable(table, soundsDir(contentDir), clips);
  problems.insert(problems.end(), more.begin(), more.end());
  for (auto& [name, c] : clips) {
    // Only clips with a file and no problem so far are worth opening to measure.
    if (c.file.empty() || !c.problem.empty()) continue;
    std::string error;
    if (sound::fileLength(c.file, error) <= 0)
      problems.push_back("sounds.json: " + name + ": " + (error.empty() ? "the file holds no sound" : error));
  }
  return problems;
}

std::string checkClip(const std::string& name) {
  sound::Library& lib = sound::library();
  // With no table loaded there is nothing to judge the name by, so no problem is reported.
  if (!lib.loaded()) return {};
  sound::Clip* c = lib.find(name);
  if (!c) return "no sound \"" + name + "\" in sounds.json";
  if (lib.length(*c) <= 0)
    return "the sound \"" + name + "\" cannot be played: " + (c->problem.empty() ? "it holds no sound" : c->problem);
  return {};
}

float clipLength(const std::string& name) {
  sound::Clip* c = sound::library().find(name);
  if (!c) return -1;
  const float l = sound::library().length(*c);
  // Folds every length that cannot be played, 0 included, into -1, the same answer as for an
  // unknown name.
  return l > 0 ? l : -1.0f;
}

}  // namespace audio

void registerAudioClasses() { registerClass<AudioSource>(); }

}  // namespace ph
