#pragma once
// The tap script of the room with the dart board: its doors, window, window frames and candles
// react like any tap script's, and a tap on the dart board opens the darts game over the room.
// While the game is open the room's play stands still; close() gives the room back.
#include <glm/glm.hpp>

#include "scenes/tap_script.h"

namespace playhouse {

class ball_AI : public TwoStateTapScript {
  PH_CLASS(ball_AI, TwoStateTapScript)
  static constexpr int kSlots = 17;

  ph::Ref<ph::Transform> cameras;          // the camera moved to the game's view
  ph::Ref<ph::SceneObject> minigame;       // the darts game, shown while it is open
  ph::Ref<ph::SceneObject> settingbtn;     // the room's settings button, hidden while the game is open
  ph::Ref<ph::SceneObject> charaterbtn;    // the room's character-drawer button, likewise
  ph::Ref<ph::SceneObject> crossbtn;       // the close button, shown while the game is open
  ph::Ref<ph::SceneObject> dartclo;        // the collector of the thrown darts
  glm::vec3 gameView{0.0f, 0.0f, -10.0f};  // where `cameras` goes when the game opens (world)

  bool isOpen() const { return open_; }
  void open();   // a tap on the dart board
  void close();  // bound to the close button

  void onStart() override;
  void onDestroy() override;

 protected:
  void onTap(ph::SceneObject& hit, glm::vec3 point) override;

 private:
  static void raiseFlags(bool on);
  bool open_ = false;
};

}  // namespace playhouse
