/*
 * Wires three buttons to the panel at start and applies the stored levels to the sound sources.
 * Opening freezes time, raises the game manager's ForUI flag and mutes the loop and extra sources;
 * closing reverses this from the stored level. Going home releases the freeze and the flag first,
 * then changes scene in a timed step. The listeners belong to this object and are taken off the
 * buttons when it is destroyed.
 */
#include "shell/setting_popup.h"

#include <cstdio>

#include "audio/bg_sound_controller.h"
#include "audio/sound_manager.h"
#include "input/game_manager.h"
#include "platform/audio/audio.h"
#include "platform/core/codec.h"
#include "platform/store/store.h"
#include "platform/ui/ui.h"
#include "shell/shell_services.h"

namespace playhouse {

namespace {

// The music is looked up by object name at the moment of use. Without an object called BgSound, or
// without a source on it, the result is null and the music level is left as it is.
ph::AudioSource* musicSource() {
  ph::SceneObject* bg = ph::Engine::get().find("BgSound");
  return bg ? bg->getComponent<ph::AudioSource>() : nullptr;
}

void setVolume(const ph::Ref<ph::AudioSource>& s, float v) {
  if (ph::AudioSource* src = s.get()) src->volume = v;
}

// Plays through the effects source, whose volume opening the panel leaves alone, so the click does
// not depend on the muted loop and extra sources. A missing manager, clip or source just leaves
// the click out.
void clickOnce() {
  SoundManager* sm = SoundManager::instance.get();
  if (!sm || sm->buttonClick.empty()) return;
  if (ph::AudioSource* e = sm->effectSource.get()) e->playOneShot(sm->buttonClick);
}

}  // namespace

void SettingPopup::reflect(ph::ClassBuilder<SettingPopup>& c) {
  c.field("SettingPanelPopup", &SettingPopup::SettingPanelPopup)
      .field("SettingOpenButton", &SettingPopup::SettingOpenButton)
      .field("SettingCloseButton", &SettingPopup::SettingCloseButton)
      .field("HomeButton", &SettingPopup::HomeButton)
      .field("extraAudio", &SettingPopup::extraAudio)
      .step("HomeBtn", &SettingPopup::HomeBtn)
      .step("settingPanelOpen", &SettingPopup::settingPanelOpen)
      .step("settingPanelClose", &SettingPopup::settingPanelClose)
      .step("waitingforSound", &SettingPopup::waitingforSound);
}

void SettingPopup::onStart() {
  sc = ph::Engine::get().currentScene().index;
  shell::setActive(SettingPanelPopup, false);
  shell::setInteractable(SettingCloseButton, false);
  if (ph::Button* b = HomeButton.get()) b->clicked.add(this, &SettingPopup::HomeBtn);
  if (ph::Button* b = SettingOpenButton.get()) b->clicked.add(this, &SettingPopup::settingPanelOpen);
  if (ph::Button* b = SettingCloseButton.get()) b->clicked.add(this, &SettingPopup::settingPanelClose);
  shell::setInteractable(SettingOpenButton, true);

  SoundManager* sm = SoundManager::instance.get();
  ph::AudioSource* music = musicSource();
  // Any value other than 1 counts as a first run. Full volume is then set on the sources directly,
  // without storing a level, and the return leaves the extra sources at the volumes they came
  // with.
  if (ph::store::getInt("IsFirstTime", 0) != 1) {
    ph::store::setInt("IsFirstTime", 1);
    ph::store::setInt("Vibration", 1);
    if (sm) {
      setVolume(sm->effectSource, 1);
      setVolume(sm->loopSource, 1);
    }
    if (music) music->volume = 1;
    return;
  }
  const float sound = shell::storedVolume(shell::kSoundVolume);
  if (sm) {
    setVolume(sm->effectSource, sound);
    setVolume(sm->loopSource, sound);
  }
  char text[32];
  std::snprintf(text, sizeof text, "%g", double(sound));
  ph::log::info(std::string("Sound ") + text);
  for (const auto& a : extraAudio) setVolume(a, 0);
  if (music) music->volume = shell::storedVolume(shell::kMusicVolume);
}

// The buttons may outlive this panel (a panel removed from a scene that goes on).
void SettingPopup::onDestroy() {
  for (ph::Button* b : {HomeButton.get(), SettingOpenButton.get(), SettingCloseButton.get()})
    if (b) b->clicked.removeAll(this);
}

void SettingPopup::settingPanelOpen() {
  // The flag is a guard as well as a lock: if this panel or another holder, such as SettingPopup2,
  // has raised it, the press is ignored and time is not frozen a second time.
  if (GameManager::Instance().ForUI) return;
  shell::setActive(SettingPanelPopup, true);
  shell::setInteractable(SettingCloseButton, true);
  clickOnce();
  if (SoundManager* sm = SoundManager::instance.get()) setVolume(sm->loopSource, 0);
  GameManager::Instance().ForUI = true;
  shell::setTimeScale(0);
  for (const auto& a : extraAudio) setVolume(a, 0);
}

void SettingPopup::settingPanelClose() {
  shell::setTimeScale(1);
  clickOnce();
  // The level comes from the store and not from what the sources had before opening: a loop
  // playing at 0.6 with a stored level of 0.8 returns at 0.8.
  const float sound = shell::storedVolume(shell::kSoundVolume);
  if (SoundManager* sm = SoundManager::instance.get()) setVolume(sm->loopSource, sound);
  for (const auto& a : extraAudio) setVolume(a, sound);
  GameManager::Instance().ForUI = false;
  shell::setInteractable(SettingCloseButton, false);
  shell::setActive(SettingPanelPopup, false);
}

// Pressed from the open panel, this starts with time frozen. The scale must return to 1 or the
// 0.25 s call would not come due and the scene would stay.
void SettingPopup::HomeBtn() {
  clickOnce();
  shell::setTimeScale(1);
  GameManager::Instance().ForUI = false;
  invoke("waitingforSound", 0.25f);
}

void SettingPopup::waitingforSound() {
  GameManager::Instance().ForUI = false;
  shell::loadScene(shell::kFirstScreen);
}

}  // namespace playhouse
