#pragma once
// The first-run privacy check: shows its notice until the privacy policy has been accepted, and
// once it has been, asks the ad manager to set up the networks (which then opens the main menu
// 1.5 s later). It sits on a screen other than the main menu, so that set-up cannot loop.
#include "platform/core/core.h"

namespace playhouse {

class load_privacy_firsttime : public ph::Behaviour {
  PH_CLASS(load_privacy_firsttime, ph::Behaviour)
  ph::Ref<ph::SceneObject> loadpolicyfirst;  // the first-run privacy notice

  void onStart() override;
};

}  // namespace playhouse
