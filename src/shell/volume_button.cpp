/*
 * Steps a stored volume through a list of levels. Opening the popup picks the entry closest to the
 * stored value without writing it back; a tap moves on from that entry, then stores, applies and
 * shows the new level.
 */
#include "shell/volume_button.h"

#include <cmath>

#include "platform/core/codec.h"
#include "platform/store/store.h"
#include "shell/shell_services.h"

namespace playhouse {

namespace {

bool knownKey(const std::string& key) { return key == shell::kSoundVolume || key == shell::kMusicVolume; }

}  // namespace

void VolumeButton::reflect(ph::ClassBuilder<VolumeButton>& c) {
  c.field("key", &VolumeButton::key)
      .field("levels", &VolumeButton::levels)
      .field("bars", &VolumeButton::bars)
      .step("next", &VolumeButton::next)
      .validate([](const VolumeButton& b, std::vector<std::string>& problems) {
        if (!knownKey(b.key)) problems.push_back("key: expected \"sound_volume\" or \"music_volume\"");
        if (b.levels.empty()) problems.push_back("levels: expected at least one level");
        // The negated test also catches a NaN level, for which both comparisons are false.
        for (float l : b.levels)
          if (!(l >= 0.0f && l <= 1.0f)) problems.push_back("levels: each level lies from 0 to 1");
      });
}

void VolumeButton::onEnable() {
  // The level nearest to the stored one; an absent level is full volume.
  const float stored = shell::storedVolume(key);
  level_ = 0;
  // With levels 0.3, 0.6 and 1.0, a stored 0.7 is 0.4, 0.1 and 0.3 away, so index 1 wins. On a tie
  // the earlier level stays.
  for (int i = 1; i < int(levels.size()); ++i)
    if (std::fabs(levels[std::size_t(i)] - stored) < std::fabs(levels[std::size_t(level_)] - stored)) level_ = i;
  show();
}

void VolumeButton::next() {
  if (levels.empty() || !knownKey(key)) return;
  // From the last of three levels, (2 + 1) % 3 gives 0. An empty list has already returned above,
  // as a remainder by 0 is undefined.
  level_ = (level_ + 1) % int(levels.size());
  const float v = levels[std::size_t(level_)];
  ph::store::setFloat(key, v);
  shell::applyVolume(key, v);
  shell::playSound(shell::kClick);
  show();
}

void VolumeButton::show() {
  for (std::size_t i = 0; i < bars.size(); ++i) shell::setActive(bars[i], int(i) <= level_);
}

}  // namespace playhouse
