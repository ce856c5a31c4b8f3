/*
 * Each frame compares what hangs under the object's first child with two known names and drives
 * the character's animation from it; `check` limits the idle request to once per emptying.
 */
#include "play/placing_object_data_event_handler.h"

#include "platform/core/codec.h"
#include "play/play_services.h"

namespace playhouse {

using namespace ph;

void PlacingObjectDataEventHandler::reflect(ClassBuilder<PlacingObjectDataEventHandler>& c) {
  c.field("check", &PlacingObjectDataEventHandler::check).field("character", &PlacingObjectDataEventHandler::character);
}

void PlacingObjectDataEventHandler::update() {
  Transform* point = transform().child(0);
  SceneObject* figure = character.get();
  const bool empty = !point || point->childCount() == 0;
  if (empty) {
    if (!check) {
      check = true;
      if (figure) playState(*figure, "Ideal Position");
    }
    return;
  }
  const std::string& held = point->child(0)->object().name();
  const char* state = held == "Guitar" ? "PlayGuitar" : held == "Baja" ? "PlayBaja" : nullptr;
  // Anything else on the point leaves both the pose and `check` as they were.
  if (!state) return;
  if (figure) playState(*figure, state);
  check = false;
}

}  // namespace playhouse
