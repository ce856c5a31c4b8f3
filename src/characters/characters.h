#pragma once
// Characters: children that wear dresses and shoes, hold things in their hands and sit or lie
// where they are dropped; the drawer they are taken from; the garments that dress them.
#include "characters/character_bar_controller.h"
#include "characters/character_manager.h"
#include "characters/cloth_attacher_objects.h"
#include "characters/handling_bed_issue.h"

namespace playhouse {
void registerCharacterClasses();  // the character classes; once per run
}
