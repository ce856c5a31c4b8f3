/*
 * Plays clips through two audio sources that the scene data supplies. PlayEffect is the path for
 * effects, including both sounds of a cheer-up, while PlayLoop and StopLoop swap the clip held by
 * the other source. A source that is gone makes a call silent rather than an error; unusable clips
 * are reported by the check on the scene data instead.
 */
#include "audio/sound_manager.h"

#include "platform/core/codec.h"

namespace playhouse {

ph::Ref<SoundManager> SoundManager::instance;

void SoundManager::reflect(ph::ClassBuilder<SoundManager>& c) {
  c.field("effectSource", &SoundManager::effectSource)
      .field("loopSource", &SoundManager::loopSource)
      .field("buttonClick", &SoundManager::buttonClick)
      .field("SelectClick", &SoundManager::SelectClick)
      .field("hitPSEffect", &SoundManager::hitPSEffect)
      .field("arrayOfCheerUps", &SoundManager::arrayOfCheerUps)
      .field("LetsPlay", &SoundManager::LetsPlay)
      .step("PlayCherUp", &SoundManager::PlayCherUp)
      .step("StopLoop", &SoundManager::StopLoop)
      .validate([](const SoundManager& s, std::vector<std::string>& problems) {
        const std::pair<const char*, const std::string*> held[] = {{"buttonClick", &s.buttonClick},
                                                                   {"SelectClick", &s.SelectClick},
                                                                   {"hitPSEffect", &s.hitPSEffect},
                                                                   {"LetsPlay", &s.LetsPlay}};
        for (const auto& [field, clip] : held) {
          if (clip->empty()) continue;
          if (std::string why = ph::audio::checkClip(*clip); !why.empty())
            problems.push_back(std::string(field) + ": " + why);
        }
        // Unlike the four single clips, an empty entry in this list is not skipped but goes to
        // checkClip.
        for (const std::string& clip : s.arrayOfCheerUps)
          if (std::string why = ph::audio::checkClip(clip); !why.empty())
            problems.push_back("arrayOfCheerUps: " + clip + ": " + why);
      });
}

void SoundManager::onCreate() { instance = this; }

void SoundManager::PlayEffect(const std::string& clip) {
  if (clip.empty()) return;
  if (ph::AudioSource* s = effectSource.get()) s->playOneShot(clip);
}

// An empty clip is not filtered here as it is in PlayEffect: it replaces the old one like any
// other.
void SoundManager::PlayLoop(const std::string& clip) {
  ph::AudioSource* s = loopSource.get();
  if (!s) return;
  s->stop();
  s->setClip(clip);
  s->play();
}

void SoundManager::StopLoop() {
  ph::AudioSource* s = loopSource.get();
  if (!s) return;
  s->stop();
  s->setClip("");
}

void SoundManager::PlayCherUp() {
  if (arrayOfCheerUps.empty()) return;
  // The pick is used as an index unchecked, so range must leave out its upper bound: three voices
  // allow 0, 1 or 2.
  const int pick = ph::random::range(0, int(arrayOfCheerUps.size()));
  PlayEffect(arrayOfCheerUps[std::size_t(pick)]);
  PlayEffect(hitPSEffect);
}

}  // namespace playhouse
