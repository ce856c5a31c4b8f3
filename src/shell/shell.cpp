/*
 * Puts the shell's behaviour types into the engine's class registry and its shared static members
 * into the statics list, in one call. Each static is listed under a text name of the form
 * class.member together with its address, so an entry refers to the live variable and not to a
 * value copied here.
 */
#include "shell/shell.h"

#include "platform/core/statics.h"

namespace playhouse {

void registerShellClasses() {
  ph::registerClass<first_screen_controller>();
  ph::registerClass<loading_controller>();
  ph::registerClass<load_privacy_firsttime>();
  ph::registerClass<main_menu_canvas_controller>();
  ph::registerClass<Popup_animation>();
  ph::registerClass<show_privacy_popup>();
  ph::registerClass<Game_level_menu_controller>();
  ph::registerClass<SettingPopup2>();
  ph::registerClass<SettingPopup>();
  ph::registerClass<Tap_level_btn>();
  ph::registerClass<BackButtonScript>();
  ph::registerClass<hide_banner>();
  ph::registerClass<ParentalGate>();
  ph::registerClass<VolumeButton>();
  ph::registerClass<SoundSwitches>();
  // The text key is typed by hand and nothing ties it to the member beside it, so renaming a
  // static means changing both. Two classes have a loadlevelindex of their own; the class prefix
  // keeps their entries apart.
  ph::Statics::add("first_screen_controller.check_which_is_loading", &first_screen_controller::check_which_is_loading);
  ph::Statics::add("first_screen_controller.loadlevelindex", &first_screen_controller::loadlevelindex);
  ph::Statics::add("loading_controller.loadlevelindex", &loading_controller::loadlevelindex);
  ph::Statics::add("loading_controller.stop_ads_at_play", &loading_controller::stop_ads_at_play);
  ph::Statics::add("loading_controller.count", &loading_controller::count);
  ph::Statics::add("main_menu_canvas_controller.checksettingopenornot",
                   &main_menu_canvas_controller::checksettingopenornot);
  ph::Statics::add("show_privacy_popup.show", &show_privacy_popup::show);
  ph::Statics::add("Game_level_menu_controller.want_stop_ad", &Game_level_menu_controller::want_stop_ad);
  ph::Statics::add("Game_level_menu_controller.show", &Game_level_menu_controller::show);
  ph::Statics::add("Game_level_menu_controller.click_on", &Game_level_menu_controller::click_on);
  ph::Statics::add("SettingPopup2.checksetingisopem", &SettingPopup2::checksetingisopem);
}

}  // namespace playhouse
