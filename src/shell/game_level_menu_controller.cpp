#include "shell/game_level_menu_controller.h"

#include "platform/core/codec.h"

namespace playhouse {

ph::Ref<Game_level_menu_controller> Game_level_menu_controller::instacne;

void Game_level_menu_controller::reflect(ph::ClassBuilder<Game_level_menu_controller>&) {}

}  // namespace playhouse
