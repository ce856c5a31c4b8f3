/*
 * Counts scene starts in a static and opens the prompt through a timed step when the count is
 * full. Both button handlers undo what that step did: the pause flag, the time scale and the
 * visible panel.
 */
#include "shell/show_privacy_popup.h"

#include "platform/core/codec.h"
#include "shell/game_level_menu_controller.h"
#include "shell/shell_services.h"

namespace playhouse {

int show_privacy_popup::show = 0;

void show_privacy_popup::reflect(ph::ClassBuilder<show_privacy_popup>& c) {
  c.field("rateuspopup", &show_privacy_popup::rateuspopup)
      .step("rateusfun", &show_privacy_popup::rateusfun)
      .step("showrateus", &show_privacy_popup::showrateus)
      .step("showrate", &show_privacy_popup::showrate)
      .step("onclickexitrate", &show_privacy_popup::onclickexitrate)
      .step("showdely", &show_privacy_popup::showdely);
}

void show_privacy_popup::onStart() {
  show += 1;
  // The first two starts leave the count at 1 and 2; the third makes it 3, schedules the prompt
  // and returns it to 0.
  if (show >= kEvery) {
    rateusfun();
    show = 0;
  }
}

void show_privacy_popup::rateusfun() { invoke("showrateus", 0); }

void show_privacy_popup::showrateus() {
  // Tap_level_btn tests this flag, so doors ignore taps while the prompt is up.
  Game_level_menu_controller::check_pause_is_true = true;
  shell::setTimeScale(0);
  shell::setActive(rateuspopup, true);
}

void show_privacy_popup::showrate() {
  shell::playSound(4);
  shell::openStorePage();
  Game_level_menu_controller::check_pause_is_true = false;
  shell::setTimeScale(1);
  shell::setActive(rateuspopup, false);
}

void show_privacy_popup::onclickexitrate() {
  shell::playSound(4);
  Game_level_menu_controller::check_pause_is_true = false;
  shell::setActive(rateuspopup, false);
  shell::setTimeScale(1);
}

}  // namespace playhouse
