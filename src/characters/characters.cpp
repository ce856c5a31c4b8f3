/*
 * Registers the classes of this folder with the engine; registerGameClasses calls it after the
 * play classes.
 */
#include "characters/characters.h"

namespace playhouse {

void registerCharacterClasses() {
  ph::registerClass<CharacterManager>();
  ph::registerClass<HandlingBedIssue>();
  ph::registerClass<CharacterBarController>();
  ph::registerClass<ClothAttacherObjects>();
}

}  // namespace playhouse
