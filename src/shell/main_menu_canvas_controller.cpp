#include "shell/main_menu_canvas_controller.h"

#include "platform/core/codec.h"

namespace playhouse {

bool main_menu_canvas_controller::checksettingopenornot = false;

void main_menu_canvas_controller::reflect(ph::ClassBuilder<main_menu_canvas_controller>&) {}

}  // namespace playhouse
