/*
 * Carries out the level menu's actions, which mostly change the time scale, clear the shared pause
 * flag or leave the scene. Scene changes by button go through a timer: the button method plays its
 * sounds and calls invoke(), and playdely() or waid() then does the loading. onStart() also stores
 * the current scene's index.
 */
#include "shell/game_level_menu_controller.h"

#include "platform/anim/anim.h"
#include "platform/core/codec.h"
#include "platform/input/input.h"
#include "platform/render/render.h"
#include "platform/store/store.h"
#include "shell/loading_controller.h"
#include "shell/shell_services.h"

namespace playhouse {

ph::Ref<Game_level_menu_controller> Game_level_menu_controller::instacne;
bool Game_level_menu_controller::want_stop_ad = false;
int Game_level_menu_controller::show = 0;
int Game_level_menu_controller::click_on = 0;

// The strings passed to invoke() further down match step names registered here, so a renamed step
// has to change in both places.
void Game_level_menu_controller::reflect(ph::ClassBuilder<Game_level_menu_controller>& c) {
  c.field("fadeeffect", &Game_level_menu_controller::fadeeffect)
      .field("thisscene", &Game_level_menu_controller::thisscene)
      .field("for_house", &Game_level_menu_controller::for_house)
      .field("yes_or_no", &Game_level_menu_controller::yes_or_no)
      .field("tx", &Game_level_menu_controller::tx)
      .field("off", &Game_level_menu_controller::off)
      .field("settingbtn", &Game_level_menu_controller::settingbtn)
      .field("stars", &Game_level_menu_controller::stars)
      .step("clicksetting", &Game_level_menu_controller::clicksetting)
      .step("clickexit", &Game_level_menu_controller::clickexit)
      .step("quit", &Game_level_menu_controller::quit)
      .step("Homego", &Game_level_menu_controller::Homego)
      .step("playdely", &Game_level_menu_controller::playdely)
      .step("showrate", &Game_level_menu_controller::showrate)
      .step("rateusfun", &Game_level_menu_controller::rateusfun)
      .step("onclickexitrate", &Game_level_menu_controller::onclickexitrate)
      .step("loadnextscene", &Game_level_menu_controller::loadnextscene)
      .step("loadnextscene2", &Game_level_menu_controller::loadnextscene2)
      .step("loadnextscene3", &Game_level_menu_controller::loadnextscene3)
      .step("waid", &Game_level_menu_controller::waid)
      .step("waid2", &Game_level_menu_controller::waid2);
}

// The handle is static, so the menu created last replaces any earlier one.
void Game_level_menu_controller::onCreate() { instacne = this; }

void Game_level_menu_controller::onStart() {
  want_stop_ad = yes_or_no;
  loading_controller::stop_ads_at_play = false;
  thisscene = false;
  const int index = ph::Engine::get().currentScene().index;
  // Both keys receive the same index and are overwritten whenever a scene with this menu starts.
  ph::store::setInt("Value_of_house", index);
  ph::store::setInt("Value_of_building", index);
}

void Game_level_menu_controller::update() {
  if (ph::input::getKeyDown(ph::Key::R)) {
    // Until the room behind the R key is built, the key does nothing: an empty scene would leave
    // the child nowhere.
    if (shell::sceneHasFile(kRScene))
      shell::loadScene(kRScene);
    else
      ph::log::info("Game_level_menu_controller: scene " + std::to_string(kRScene) + " has no file yet; the R key waits for it");
  }
}

// Stops time without touching check_pause_is_true; clickexit() clears that flag and lets time run
// again.
void Game_level_menu_controller::clicksetting() { shell::setTimeScale(0); }

void Game_level_menu_controller::clickexit() {
  check_pause_is_true = false;
  shell::setTimeScale(1);
}

void Game_level_menu_controller::quit() { ph::Engine::get().quit(); }

// The pause flag is shared static state that outlives this scene, so it is cleared before leaving.
// Time is set running before the timer starts, so a delay counted in game time can run out even
// after clicksetting() has stopped the clock.
void Game_level_menu_controller::Homego() {
  shell::playSound(1);
  check_pause_is_true = false;
  shell::setTimeScale(1);
  invoke("playdely", 0.2f);
}

void Game_level_menu_controller::playdely() { shell::loadThroughLoading(shell::kMainMenu); }

void Game_level_menu_controller::showrate() { shell::setTimeScale(1); }

void Game_level_menu_controller::rateusfun() {
  check_pause_is_true = false;
  shell::setTimeScale(0);
}

void Game_level_menu_controller::onclickexitrate() {
  check_pause_is_true = false;
  shell::setTimeScale(1);
}

// The three loadnextscene methods all end in waid() and differ in their effects and in the wait:
// 0.3 here, 1.0 in the second and 4.0 in the third.
void Game_level_menu_controller::loadnextscene() {
  click_on = 2;
  shell::playSound(23);
  invoke("waid", 0.3f);
}

void Game_level_menu_controller::loadnextscene2() {
  shell::playSound(13);
  invoke("waid", 1.0f);
}

void Game_level_menu_controller::loadnextscene3() {
  if (ph::AnimationPlayer* a = tx.get()) a->setEnabled(true);
  shell::setActive(settingbtn, false);
  // The flag limits only the stars and the two sounds to the first call; the steps before and
  // after this block run on every call.
  if (!off) {
    if (ph::ParticleEffect* s = stars.get()) s->play();
    shell::playSound(19);
    shell::playSound(20);
    off = true;
  }
  // The fade appears at 3 seconds and the load follows at 4, which leaves the fade one second on
  // screen. Changing one delay means checking the other.
  invoke("waid2", 3.0f);
  invoke("waid", 4.0f);
}

// The destination is fixed: whichever scene is being left, this leads to kFirstPlayScene.
void Game_level_menu_controller::waid() { shell::loadThroughLoading(shell::kFirstPlayScene); }

void Game_level_menu_controller::waid2() { shell::setActive(fadeeffect, true); }

}  // namespace playhouse
