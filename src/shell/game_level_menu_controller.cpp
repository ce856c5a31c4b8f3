#include "shell/game_level_menu_controller.h"

namespace playhouse {

ph::Ref<Game_level_menu_controller> Game_level_menu_controller::instacne;
bool Game_level_menu_controller::check_pause_is_true = false;

void Game_level_menu_controller::reflect(ph::ClassBuilder<Game_level_menu_controller>&) {}

}  // namespace playhouse
