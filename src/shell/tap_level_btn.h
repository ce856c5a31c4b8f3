#pragma once
// A door or sign in a play scene that leads to another play scene when tapped: once, and not
// through a user-interface control or while a popup holds the game. A sign to a scene without its
// file hides itself when its scene starts.
#include "platform/core/core.h"

namespace playhouse {

class Tap_level_btn : public ph::Behaviour {
  PH_CLASS(Tap_level_btn, ph::Behaviour)
  int scenetoload = 3;  // build index of the scene this object leads to

  void delay();  // timed: the scene through the loading screen

  void onStart() override;
  void onPointerDown() override;
};

}  // namespace playhouse
