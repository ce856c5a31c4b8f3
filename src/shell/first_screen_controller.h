#pragma once
// The first screen: sets the display up for the whole run (the screen never dims, one touch at a
// time, 60 frames a second), fills its bar by a fixed step each frame and opens the main menu
// when the bar is full. The step is per frame: about 3 s at 60 frames a second, 6 s at 30.
#include "platform/core/core.h"

namespace ph {
class ProgressBar;
}

namespace playhouse {

class first_screen_controller : public ph::Behaviour {
  PH_CLASS(first_screen_controller, ph::Behaviour)
  static constexpr float kStep = 0.0055f;  // bar units a frame

  ph::Ref<ph::ProgressBar> bar;        // the first screen's bar
  static bool check_which_is_loading;  // the network was reachable at start; nothing reads it
  static int loadlevelindex;           // nothing reads it
  bool check_load_is_done = false;     // the main menu has been asked for

  void delay() {}  // scheduled at start; does nothing

  void onStart() override;
  void update() override;
};

}  // namespace playhouse
