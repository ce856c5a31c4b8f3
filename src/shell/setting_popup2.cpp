/*
 * Opens in two halves: the press blocks touches and its own button at once, and 0.2 s later
 * delay() freezes time, pauses the sounds and shows the panel. closepopup() and home() undo this,
 * and home() also schedules the move to the main menu. Flags in the game manager, the main menu
 * and the level menu are changed along with it, so other classes can tell that a popup is open.
 * paused_ records that this object holds the sound pause, and onDestroy releases the pause only in
 * that case.
 */
#include "shell/setting_popup2.h"

#include "input/game_manager.h"
#include "platform/core/codec.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "shell/game_level_menu_controller.h"
#include "shell/main_menu_canvas_controller.h"
#include "shell/popup_animation.h"
#include "shell/shell_services.h"

namespace playhouse {

bool SettingPopup2::checksetingisopem = false;

namespace {

// ForUI is also what SettingPopup tests before opening, so its panel stays shut while these flags
// are up.
void touchFlags(bool on) {
  GameManager::Instance().ForMiniGame = on;
  GameManager::Instance().ForUI = on;
}

// The real-time press of a popup button: up to 1.1 and back to 1, unaffected by the frozen time.
void pressOf(const ph::Ref<ph::Button>& b) {
  if (ph::Button* button = b.get()) shell::pressFeedback(button->transform(), 1.1f, 1.0f, 0.1f, true);
}

// Closes through the panel's animation; without one the popup still closes and time runs again,
// so a popup made without it cannot leave the game frozen.
void closeThrough(Popup_animation* anim, const ph::Ref<ph::SceneObject>& fallback) {
  if (anim) {
    anim->End_animation();
    return;
  }
  shell::setTimeScale(1);
  shell::setActive(fallback, false);
}

}  // namespace

void SettingPopup2::reflect(ph::ClassBuilder<SettingPopup2>& c) {
  c.field("SettingPanelPopup", &SettingPopup2::SettingPanelPopup)
      .field("stbtn", &SettingPopup2::stbtn)
      .field("homebtn", &SettingPopup2::homebtn)
      .field("exitbtn", &SettingPopup2::exitbtn)
      .field("scene", &SettingPopup2::scene)
      .step("openpopuop", &SettingPopup2::openpopuop)
      .step("closepopup", &SettingPopup2::closepopup)
      .step("home", &SettingPopup2::home)
      .step("delay", &SettingPopup2::delay)
      .step("loadscene", &SettingPopup2::loadscene)
      .step("resall", &SettingPopup2::resall);
}

void SettingPopup2::onStart() { scene = ph::Engine::get().currentScene().index; }

// Left with the popup open (the back key): the sounds it paused play again in the next screen.
void SettingPopup2::onDestroy() {
  if (paused_) shell::setMasterPause(false);
}

void SettingPopup2::openpopuop() {
  touchFlags(true);
  if (ph::Button* b = stbtn.get()) {
    // The callback holds a reference and not the bare transform, because the button may be gone
    // when the first 0.15 s tween ends; the settling tween to 1.2 is then skipped.
    ph::Ref<ph::Transform> t(&b->transform());
    ph::tween::scale(b->transform(), glm::vec3(1.3f, 1.3f, 0.0f), 0.15f).onComplete([t] {
      if (ph::Transform* tr = t.get()) ph::tween::scale(*tr, glm::vec3(1.2f, 1.2f, 0.0f), 0.15f);
    });
  }
  invoke("resall", 0.3f);
  shell::setInteractable(stbtn, false);
  shell::playSound(shell::kClick);
  // Scheduled while time still runs, since delay() is what freezes it. The button was disabled
  // above, so a second press cannot queue another opening.
  invoke("delay", 0.2f);
  main_menu_canvas_controller::checksettingopenornot = true;
}

void SettingPopup2::delay() {
  shell::setTimeScale(0);
  // The click is exempted before the master pause is changed, here and in both closing steps; keep
  // the two calls in this order.
  shell::exemptClick();
  shell::setMasterPause(true);
  shell::setActive(SettingPanelPopup, true);
  Game_level_menu_controller::check_pause_is_true = true;
  checksetingisopem = true;
  paused_ = true;
}

// Takes the panel two first children down from this object, so the hierarchy must keep that order.
// With the animation present, checksetingisopem is cleared 0.5 s later by its timed step.
void SettingPopup2::closepopup() {
  Popup_animation* anim = nullptr;
  if (ph::Transform* first = transform().child(0))
    if (ph::Transform* inner = first->child(0)) anim = inner->object().getComponent<Popup_animation>();
  closeThrough(anim, SettingPanelPopup);
  touchFlags(false);
  pressOf(exitbtn);
  shell::setInteractable(stbtn, true);
  shell::exemptClick();
  shell::setMasterPause(false);
  shell::playSound(shell::kClick);
  Game_level_menu_controller::check_pause_is_true = false;
  paused_ = false;
}

// The scene change comes after 0.3 s, before the 0.5 s closing step is due, so checksetingisopem
// is cleared here directly. The menu resets its own popup flag when it starts.
void SettingPopup2::home() {
  closeThrough(Popup_animation::instance.get(), SettingPanelPopup);
  touchFlags(false);
  pressOf(homebtn);
  shell::setTimeScale(1);
  shell::exemptClick();
  shell::setMasterPause(false);
  shell::playSound(shell::kClick);
  Game_level_menu_controller::check_pause_is_true = false;
  checksetingisopem = false;
  paused_ = false;
  invoke("loadscene", 0.3f);
}

void SettingPopup2::loadscene() { shell::loadThroughLoading(shell::kMainMenu); }

}  // namespace playhouse
