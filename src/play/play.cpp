/*
 * Registers the play behaviours with the engine, then runs ItemMover's own registration of its
 * statics last.
 */
#include "play/play.h"

namespace playhouse {

void registerPlayClasses() {
  ph::registerClass<Interactable>();
  ph::registerClass<ItemMover>();
  ph::registerClass<PlacingObjectData>();
  ph::registerClass<InteractableEventHandler>();
  ph::registerClass<PlacingObjectDataEventHandler>();
  registerItemMoverStatics();
}

}  // namespace playhouse
