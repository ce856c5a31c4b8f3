#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/audio/backend.h"
#include "platform/core/files.h"
#include "platform/core/log.h"

namespace ph::audio_backend {
namespace {

constexpr int kFirstChannels = 32;
constexpr int kMostChannels = 256;  // beyond this a new sound is dropped rather than cutting one off

// A synthesised clip as a WAV file in memory, so SDL_mixer converts it to the device's format.
std::vector<unsigned char> wavBytes(const std::vector<std::int16_t>& pcm) {
  const std::uint32_t dataBytes = std::uint32_t(pcm.size() * 2);
  std::vector<unsigned char> w(44 + dataBytes);
  auto put32 = [&w](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) w[at + std::size_t(i)] = (unsigned char)(v >> (8 * i));
  };
  auto put16 = [&w](std::size_t at, std::uint16_t v) {
    w[at] = (unsigned char)(v & 0xff);
    w[at + 1] = (unsigned char)(v >> 8);
  };
  std::memcpy(&w[0], "RIFF", 4);
  put32(4, 36 + dataBytes);
  std::memcpy(&w[8], "WAVEfmt ", 8);
  put32(16, 16);
  put16(20, 1);  // PCM
  put16(22, 1);  // mono
  put32(24, sound::kSampleRate);
  put32(28, sound::kSampleRate * 2);
  put16(32, 2);
  put16(34, 16);
  std::memcpy(&w[36], "data", 4);
  put32(40, dataBytes);
  for (std::size_t i = 0; i < pcm.size(); ++i) put16(44 + 2 * i, std::uint16_t(pcm[i]));
  return w;
}

// One SDL_mixer channel per sounding voice. A channel stays reserved for its voice until the voice
// is stopped or seen finished, so a new voice never lands on a channel an older id still names.
class Mixer final : public Backend {
 public:
  ~Mixer() override {
    if (!opened_) return;
    Mix_HaltChannel(-1);
    for (auto& [name, chunk] : chunks_) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      log::warning(std::string("audio: no audio device (") + SDL_GetError() + "); sounds are silent");
      return false;
    }
    // The Vorbis decoder for OGG clips; without it WAV files and synthesised clips still play.
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
      log::warning(std::string("audio: no OGG decoder (") + Mix_GetError() + ")");
    if (Mix_OpenAudio(sound::kSampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
      log::warning(std::string("audio: no audio device (") + Mix_GetError() + "); sounds are silent");
      Mix_Quit();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    channels_.assign(std::size_t(Mix_AllocateChannels(kFirstChannels)), 0);
    opened_ = true;
    return true;
  }

  const char* name() const override { return "mixer"; }

  int start(sound::Clip& clip, float, bool loop, float gain, bool paused) override {
    Mix_Chunk* chunk = chunkFor(clip);
    if (!chunk) return 0;
    const int ch = freeChannel();
    if (ch < 0) {
      if (!warnedFull_) log::warning("audio: too many sounds at once; new ones are dropped");
      warnedFull_ = true;
      return 0;
    }
    // Silent until paused and given its gain, so a voice started under the pause never leaks.
    Mix_Volume(ch, 0);
    if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) {
      log::warning("audio: could not play \"" + clip.name + "\": " + Mix_GetError());
      return 0;
    }
    if (paused) Mix_Pause(ch);
    Mix_Volume(ch, paused ? 0 : volumeOf(gain));
    const int id = next_++;
    channels_[std::size_t(ch)] = id;
    voices_[id] = {ch, paused};
    return id;
  }

  void stop(int voice) override {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    Mix_HaltChannel(it->second.channel);
    release(it);
  }

  void set(int voice, float gain, bool paused) override {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    Voice& v = it->second;
    // A held voice is also silenced: the mixer ignores a pause made in the first millisecond
    // after the device opens (it stores the pause as the tick count, which is then 0).
    Mix_Volume(v.channel, paused ? 0 : volumeOf(gain));
    if (paused != v.paused) {
      if (paused)
        Mix_Pause(v.channel);
      else
        Mix_Resume(v.channel);
      v.paused = paused;
    }
  }

  bool playing(int voice) override {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return false;
    if (Mix_Playing(it->second.channel)) return true;  // a paused channel counts as playing
    release(it);
    return false;
  }

  void reset() override {
    Mix_HaltChannel(-1);
    voices_.clear();
    std::fill(channels_.begin(), channels_.end(), 0);
    for (auto& [name, chunk] : chunks_) Mix_FreeChunk(chunk);
    chunks_.clear();
    failed_.clear();
  }

 private:
  struct Voice {
    int channel;
    bool paused;
  };

  static int volumeOf(float gain) { return int(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

  void release(std::unordered_map<int, Voice>::iterator it) {
    channels_[std::size_t(it->second.channel)] = 0;
    voices_.erase(it);
  }

  int freeChannel() {
    for (std::size_t ch = 0; ch < channels_.size(); ++ch) {
      const int id = channels_[ch];
      if (id == 0) return int(ch);
      if (!Mix_Playing(int(ch))) {
        voices_.erase(id);
        channels_[ch] = 0;
        return int(ch);
      }
    }
    if (int(channels_.size()) >= kMostChannels) return -1;
    const std::size_t old = channels_.size();
    channels_.resize(std::size_t(Mix_AllocateChannels(int(old * 2))), 0);
    return channels_.size() > old ? int(old) : -1;
  }

  Mix_Chunk* chunkFor(sound::Clip& clip) {
    if (auto it = chunks_.find(clip.name); it != chunks_.end()) return it->second;
    if (failed_.count(clip.name)) return nullptr;
    Mix_Chunk* chunk = nullptr;
    if (!clip.file.empty()) {
      // Read through the file layer, so a phone reads the sound from the app package.
      if (std::string bytes; files::read(clip.file, bytes))
        chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
      else
        Mix_SetError("the file %s cannot be read", clip.file.c_str());
    } else if (auto pcm = sound::library().pcm(clip)) {
      const std::vector<unsigned char> wav = wavBytes(*pcm);
      chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), int(wav.size())), 1);
    }
    if (!chunk) {
      log::warning("audio: the sound \"" + clip.name + "\" cannot be played: " + Mix_GetError());
      failed_.insert(clip.name);
      return nullptr;
    }
    chunks_[clip.name] = chunk;
    return chunk;
  }

  std::unordered_map<std::string, Mix_Chunk*> chunks_;  // decoded once per clip
  std::set<std::string> failed_;
  std::vector<int> channels_;  // channel -> voice id, 0 when free
  std::unordered_map<int, Voice> voices_;
  int next_ = 1;
  bool opened_ = false;
  bool warnedFull_ = false;
};

}  // namespace

std::unique_ptr<Backend> makeMixer() {
  auto m = std::make_unique<Mixer>();
  if (!m->open()) return nullptr;
  return m;
}

}  // namespace ph::audio_backend
