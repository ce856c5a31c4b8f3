#include "shell/loading_controller.h"

#include "platform/core/codec.h"

namespace playhouse {

int loading_controller::loadlevelindex = 0;
bool loading_controller::stop_ads_at_play = false;

void loading_controller::reflect(ph::ClassBuilder<loading_controller>&) {}

}  // namespace playhouse
