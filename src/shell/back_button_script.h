#pragma once
// The back key of a play scene: opens the named scene in the background, once; later presses
// during the load are ignored.
#include <string>

#include "platform/core/core.h"

namespace playhouse {

class BackButtonScript : public ph::Behaviour {
  PH_CLASS(BackButtonScript, ph::Behaviour)
  std::string goToSceneName;  // the scene to open, by its build-list name

  void update() override;

 private:
  bool stop = false;  // the back key has been handled
};

}  // namespace playhouse
