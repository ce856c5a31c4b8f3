#include "game/game.h"

#include "ads/ads.h"
#include "audio/sounds.h"
#include "camera/camera.h"
#include "characters/characters.h"
#include "house/house.h"
#include "input/input.h"
#include "play/play.h"
#include "props/props.h"
#include "scenes/scenes.h"
#include "shell/shell.h"

namespace ph {

// Each game folder exposes one register function in its public header; they are called here,
// in the order the folders build on each other.
void registerGameClasses() {
  playhouse::registerInputClasses();
  playhouse::registerSoundClasses();
  playhouse::registerCameraClasses();
  playhouse::registerPlayClasses();
  playhouse::registerCharacterClasses();
  playhouse::registerPropsClasses();
  playhouse::registerHouseClasses();
  playhouse::registerScenesClasses();
  playhouse::registerShellClasses();
  playhouse::registerAdManagerClasses();
}

}  // namespace ph
