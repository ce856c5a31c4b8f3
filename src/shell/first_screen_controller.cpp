/*
 * Applies the device settings once in onStart(), then lets update() fill the bar and ask for the
 * main menu. The bar is a plain timer that measures no loading work, and being offline only logs a
 * warning.
 */
#include "shell/first_screen_controller.h"

#include "platform/core/codec.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"
#include "shell/shell_services.h"

namespace playhouse {

bool first_screen_controller::check_which_is_loading = false;
int first_screen_controller::loadlevelindex = 0;

void first_screen_controller::reflect(ph::ClassBuilder<first_screen_controller>& c) {
  c.field("bar", &first_screen_controller::bar)
      .field("check_load_is_done", &first_screen_controller::check_load_is_done)
      .step("delay", &first_screen_controller::delay)
      .validate([](const first_screen_controller& f, std::vector<std::string>& problems) {
        if (!f.bar) problems.push_back("bar: no progress bar: the first screen would never open the main menu");
      });
}

void first_screen_controller::onStart() {
  invoke("delay", 0.2f);
  ph::screen::setSleepAllowed(false);
  ph::input::setMultiTouchEnabled(false);
  check_load_is_done = false;
  if (ph::screen::networkReachable()) {
    check_which_is_loading = true;
  } else {
    check_which_is_loading = false;
    ph::log::warning("No internet connection");
  }
  ph::screen::setTargetFrameRate(60);
  if (ph::ProgressBar* b = bar.get()) b->setValue(0);
}

void first_screen_controller::update() {
  ph::ProgressBar* b = bar.get();
  if (!b) return;
  if (b->value() < 1) b->setValue(b->value() + kStep);
  // 181 steps of 0.0055 give 0.9955 and the 182nd passes 1, so this exact comparison depends on
  // the bar holding its value at 1.
  if (b->value() == 1 && !check_load_is_done) {
    shell::loadScene(shell::kMainMenu);
    // Keeps later frames from asking again while the bar stays full.
    check_load_is_done = true;
  }
}

}  // namespace playhouse
