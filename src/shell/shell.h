#pragma once
// The app shell: start-up and loading, the main menu, the level menu and settings.
#include "shell/back_button_script.h"
#include "shell/first_screen_controller.h"
#include "shell/game_level_menu_controller.h"
#include "shell/hide_banner.h"
#include "shell/load_privacy_firsttime.h"
#include "shell/loading_controller.h"
#include "shell/main_menu_canvas_controller.h"
#include "shell/parental_gate.h"
#include "shell/popup_animation.h"
#include "shell/setting_popup.h"
#include "shell/setting_popup2.h"
#include "shell/show_privacy_popup.h"
#include "shell/sound_switches.h"
#include "shell/tap_level_btn.h"
#include "shell/volume_button.h"

namespace playhouse {

// Registers the shell's classes and its shared statics for the dump.
void registerShellClasses();

}  // namespace playhouse
