#include "shell/shell.h"

#include "platform/core/statics.h"

namespace playhouse {

void registerShellClasses() {
  ph::Statics::add("loading_controller.loadlevelindex", &loading_controller::loadlevelindex);
  ph::Statics::add("loading_controller.stop_ads_at_play", &loading_controller::stop_ads_at_play);
  ph::Statics::add("main_menu_canvas_controller.checksettingopenornot",
                   &main_menu_canvas_controller::checksettingopenornot);
}

}  // namespace playhouse
