#include "input/game_manager.h"

namespace playhouse {

GameManager* GameManager::instance = nullptr;

GameManager& GameManager::Instance() {
  // Never freed: the flags must outlive every scene and every static that reads them at exit.
  if (!instance) instance = new GameManager();
  return *instance;
}

}  // namespace playhouse
