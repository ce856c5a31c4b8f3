#include "audio/sound_controller.h"

#include "audio/bg_sound_controller.h"
#include "platform/core/codec.h"
#include "platform/store/store.h"

namespace playhouse {

ph::Ref<sound_controller> sound_controller::instance;
int sound_controller::mus = 1;
int sound_controller::son = 1;
int sound_controller::vib = 1;
bool sound_controller::tree = true;

namespace {

constexpr const char* kSoundKey = "sound_on";
constexpr const char* kMusicKey = "music_on";
constexpr const char* kVibrationKey = "vibration_on";
constexpr const char* kMusicLevelKey = "music_volume";

std::string stored(const char* key) { return ph::store::getString(key, ""); }

// The music's level while it is on; absent or damaged reads as full.
float storedMusicLevel() {
  const float v = ph::store::getFloat(kMusicLevelKey, 1.0f);
  return v >= 0.0f && v <= 1.0f ? v : 1.0f;
}

void storeDefault(const char* key) {
  if (stored(key).empty()) ph::store::setString(key, "on");
}

void show(const ph::Ref<ph::Image>& icon, const ph::Picture& picture) {
  if (ph::Image* image = icon.get()) image->picture = picture;
}

void exemptMusic() {
  if (ph::AudioSource* music = BgSoundController::musicSource()) {
    music->ignoreListenerPause = true;
    music->ignoreListenerVolume = true;
  }
}

}  // namespace

void sound_controller::reflect(ph::ClassBuilder<sound_controller>& c) {
  c.field("checkboolmus", &sound_controller::checkboolmus)
      .field("checkintmus", &sound_controller::checkintmus)
      .field("m", &sound_controller::m)
      .field("s", &sound_controller::s)
      .field("v", &sound_controller::v)
      .field("sounds", &sound_controller::sounds)
      .field("musicssp", &sound_controller::musicssp)
      .field("soundsp", &sound_controller::soundsp)
      .field("musicon", &sound_controller::musicon)
      .field("musicoff", &sound_controller::musicoff)
      .field("soundon", &sound_controller::soundon)
      .field("soundoff", &sound_controller::soundoff)
      .field("playlmusic", &sound_controller::playlmusic)
      .step("playsound", &sound_controller::playsound)
      .step("stopsound", &sound_controller::stopsound)
      .step("stopallsounds", &sound_controller::stopallsounds)
      .step("playallsounds", &sound_controller::playallsounds)
      .step("stopallmusic", &sound_controller::stopallmusic)
      .step("playallmusic", &sound_controller::playallmusic)
      .step("musicclick", &sound_controller::musicclick)
      .step("soundclick", &sound_controller::soundclick)
      .validate([](const sound_controller& sc, std::vector<std::string>& problems) {
        if (sc.sounds.size() < 65)
          problems.push_back("sounds: holds " + std::to_string(sc.sounds.size()) +
                             " sources; numbers 0 to 64 are needed");
      });
}

ph::AudioSource* sound_controller::sound(int i) const {
  if (i < 0 || std::size_t(i) >= sounds.size()) return nullptr;
  return sounds[std::size_t(i)].get();
}

void sound_controller::exemptClick(bool fromVolume, bool fromPause) {
  ph::AudioSource* click = sound(kClick);
  if (!click) return;
  if (fromVolume) click->ignoreListenerVolume = true;
  if (fromPause) click->ignoreListenerPause = true;
}

void sound_controller::onCreate() { instance = this; }

void sound_controller::onStart() {
  storeDefault(kSoundKey);
  storeDefault(kMusicKey);
  storeDefault(kVibrationKey);
}

// Deactivation stops the running delay; the next activation may start a new one.
void sound_controller::onDisable() { delayPending_ = false; }

void sound_controller::update() {
  const std::string soundOn = stored(kSoundKey);
  const std::string musicOn = stored(kMusicKey);
  checkintmus = soundOn;
  checkboolmus = musicOn;
  m = mus;
  s = son;
  v = vib;

  if (musicOn == "on") {
    show(musicssp, musicon);
    // At the level a grown-up chose in a settings popup ("music_volume"); full while none is stored.
    if (ph::AudioSource* music = BgSoundController::musicSource()) music->volume = storedMusicLevel();
  } else if (musicOn == "off") {
    show(musicssp, musicoff);
    stopallmusic();
  }

  if (soundOn == "on") {
    show(soundsp, soundon);
    ph::audio::setMasterVolume(1);
    exemptClick(true, false);
    if (ph::AudioSource* click = sound(kClick)) click->volume = 1;
    exemptMusic();
    exemptClick(true, true);
  } else if (soundOn == "off" && (!delayPending_ || !playlmusic)) {
    // One run at a time: a run started every frame would pile up without end while game time
    // stands still (a popup stops it), and each later run would only set the same silence again.
    // A run that owes the confirmation click starts at once, even beside an older one, so
    // switching off again within 0.3 s still clicks and shows the icon in that frame.
    startRoutine(delay());
  }
}

ph::Routine sound_controller::delay() {
  delayPending_ = true;
  show(soundsp, soundoff);
  if (!playlmusic) {
    if (ph::AudioSource* click = sound(kClick)) click->play();
    playlmusic = true;
  }
  co_await ph::wait::seconds(0.3);
  ph::audio::setMasterVolume(0);
  exemptMusic();
  exemptClick(false, true);
  delayPending_ = false;
}

void sound_controller::playsound(int i) {
  const std::string soundOn = stored(kSoundKey);
  ph::AudioSource* src = sound(i);
  if (!src) return;
  if (soundOn == "on")
    src->play();
  else if (soundOn == "off")
    src->stop();
}

void sound_controller::stopsound(int i) {
  if (ph::AudioSource* src = sound(i)) src->stop();
}

void sound_controller::stopallsounds(int i) {
  if (ph::AudioSource* src = sound(i)) src->mute = true;
}

void sound_controller::playallsounds(int i) {
  if (ph::AudioSource* src = sound(i)) src->mute = false;
}

void sound_controller::stopallmusic() {
  if (ph::AudioSource* music = BgSoundController::musicSource()) music->volume = 0;
}

void sound_controller::playallmusic() {
  if (ph::AudioSource* music = BgSoundController::musicSource()) music->volume = 1;
}

void sound_controller::musicclick() {
  if (mus == 1) {
    ph::store::setString(kMusicKey, "off");
    playsound(kClick);
    exemptClick(true, true);
    mus = 2;
  } else if (mus == 2) {
    playsound(kClick);
    exemptClick(true, true);
    ph::store::setString(kMusicKey, "on");
    mus = 1;
  }
}

void sound_controller::soundclick() {
  if (son == 1) {
    ph::store::setString(kSoundKey, "off");
    playsound(kClick);  // stops the click: the audible one is the confirmation click of delay
    exemptClick(true, true);
    son = 2;
  } else if (son == 2) {
    playlmusic = false;
    playsound(kClick);  // the store still holds "off": switching on makes no click
    exemptClick(true, true);
    ph::store::setString(kSoundKey, "on");
    son = 1;
  }
}

}  // namespace playhouse
