#include <unordered_map>

#include "platform/audio/backend.h"

namespace ph::audio_backend {
namespace {

// Sounds nothing and keeps time: a voice ends once its length has passed in real time, unless it
// loops; a paused voice stands still.
class Silent final : public Backend {
 public:
  const char* name() const override { return "silent"; }
  int start(sound::Clip&, float length, bool loop, float, bool paused) override {
    const int id = next_++;
    voices_[id] = {length, 0.0, loop, paused};
    return id;
  }
  void stop(int voice) override { voices_.erase(voice); }
  void set(int voice, float, bool paused) override {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = paused;
  }
  bool playing(int voice) override { return voices_.count(voice) != 0; }
  void advance(float dt) override {
    for (auto it = voices_.begin(); it != voices_.end();) {
      Voice& v = it->second;
      if (!v.paused) v.elapsed += dt;
      // A small allowance: frame times summed in floats land a hair short of a whole length.
      if (!v.loop && v.elapsed + 1e-5 >= v.length)
        it = voices_.erase(it);
      else
        ++it;
    }
  }
  void reset() override { voices_.clear(); }

 private:
  struct Voice {
    float length;
    double elapsed;
    bool loop;
    bool paused;
  };
  std::unordered_map<int, Voice> voices_;
  int next_ = 1;
};

}  // namespace

std::unique_ptr<Backend> makeSilent() { return std::make_unique<Silent>(); }

}  // namespace ph::audio_backend
