#pragma once
// The per-scene keeper of the music and sound switches: the scene's numbered sounds (played only
// while sounds are on), the two switch buttons and their icons, and the per-frame application of
// the stored switches to the master volume and the music source. While sounds are off, one run of
// the delay waits at a time rather than a new one every frame (only a run that owes the confirmation
// click starts beside it): runs cannot pile up while game time stands still, and a run still
// waiting when sounds are switched on silences only the frame it ends in.
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace playhouse {

class sound_controller : public ph::Behaviour {
  PH_CLASS(sound_controller, ph::Behaviour)
  static constexpr int kClick = 42;  // the button click, exempt from the master volume and pause

  static ph::Ref<sound_controller> instance;  // the controller of the current scene
  static int mus;                             // 1: the next music tap turns music off; 2: it turns it on
  static int son;                             // 1: the next sound tap turns sounds off; 2: it turns them on
  static int vib;                             // a vibration state, only mirrored into v
  static bool tree;                           // nothing reads it

  std::string checkboolmus;                      // copy of the stored "music_on", for inspection
  std::string checkintmus;                       // copy of the stored "sound_on", for inspection
  int m = 0, s = 0, v = 0;                       // copies of mus, son, vib, for inspection
  std::vector<ph::Ref<ph::AudioSource>> sounds;  // the numbered sounds, 0 to 64 at least
  ph::Ref<ph::Image> musicssp;                   // the music button's icon
  ph::Ref<ph::Image> soundsp;                    // the sound button's icon
  ph::Picture musicon, musicoff, soundon, soundoff;
  bool playlmusic = false;  // the confirmation click of switching sounds off has been played

  void playsound(int i);  // from the start while sounds are on; stops it while they are off
  void stopsound(int i);
  void stopallsounds(int i);  // mutes source i only
  void playallsounds(int i);  // unmutes source i only
  void stopallmusic();        // music source volume 0
  void playallmusic();        // music source volume 1
  void musicclick();          // the music button
  void soundclick();          // the sound button

  void onCreate() override;
  void onStart() override;
  void update() override;
  void onDisable() override;

 private:
  ph::AudioSource* sound(int i) const;  // null when out of range or gone
  void exemptClick(bool fromVolume, bool fromPause);
  ph::Routine delay();
  bool delayPending_ = false;
};

}  // namespace playhouse
