#pragma once
// The rate prompt of the play scenes: counted across scene starts for the whole run, it is shown
// on every third start of a scene that holds it and pauses the game until one of its buttons
// closes it (the rate button first opens the app's store page).
#include "platform/core/core.h"

namespace playhouse {

class show_privacy_popup : public ph::Behaviour {
  PH_CLASS(show_privacy_popup, ph::Behaviour)
  static constexpr int kEvery = 3;

  ph::Ref<ph::SceneObject> rateuspopup;  // the rate prompt
  static int show;                       // scene starts since the prompt last appeared

  void rateusfun();        // schedules the prompt at once
  void showrateus();       // timed: pauses the game and shows the prompt
  void showrate();         // the prompt's rate button
  void onclickexitrate();  // the prompt's close button
  void showdely() {}

  void onStart() override;
};

}  // namespace playhouse
