#pragma once
// A volume button of a settings popup, for the grown-up: each tap steps the stored level of `key`
// ("sound_volume": the effect and loop sources of the effects player; "music_volume": the music
// source) to the next of `levels`, round to the first, applies it at once and shows it on `bars`.
// A level is stored when it changes, so the choice holds across rooms and launches.
#include <string>
#include <vector>

#include "platform/core/core.h"

namespace playhouse {

class VolumeButton : public ph::Behaviour {
  PH_CLASS(VolumeButton, ph::Behaviour)
  std::string key = "sound_volume";                // "sound_volume" or "music_volume"
  std::vector<float> levels = {0.3f, 0.6f, 1.0f};  // quiet to loud, each 0 to 1
  std::vector<ph::Ref<ph::SceneObject>> bars;      // bar i shows while the level is levels[i] or louder

  void next();  // the button's click: the next level, stored and applied

  void onEnable() override;  // shows the stored level each time the popup opens

  int level() const { return level_; }  // index into levels of the level shown

 private:
  int level_ = 0;
  void show();
};

}  // namespace playhouse
