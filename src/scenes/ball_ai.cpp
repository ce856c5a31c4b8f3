/*
 * Handles taps in a room by the name of the object hit: doors are tried first, then the window,
 * its frames, the dart board and the candles. Things with two states go through toggle, each under
 * its own slot number. open() and close() are a pair that swap the buttons, the shared flags and
 * the game's visibility, while open_ records which of them ran last.
 */
#include "scenes/ball_ai.h"

#include "input/game_manager.h"
#include "input/shared_flags.h"
#include "platform/core/codec.h"
#include "platform/tween/tween.h"

namespace playhouse {

using namespace ph;
using namespace tap;

void ball_AI::reflect(ClassBuilder<ball_AI>& c) {
  c.field("cameras", &ball_AI::cameras)
      .field("minigame", &ball_AI::minigame)
      .field("settingbtn", &ball_AI::settingbtn)
      .field("charaterbtn", &ball_AI::charaterbtn)
      .field("crossbtn", &ball_AI::crossbtn)
      .field("dartclo", &ball_AI::dartclo)
      .field("gameView", &ball_AI::gameView)
      .step("close", &ball_AI::close);
}

namespace {

void show(const Ref<SceneObject>& o, bool on) {
  if (SceneObject* obj = o.get()) obj->setActive(on);
}

void swing(SceneObject& frame, int sound, float angle) {
  playSound(sound);
  // A quick second tap can come while the frame is still turning; the old tween is stopped so that
  // two do not pull at the same rotation.
  stopTweens(frame.transform());
  tween::rotate(frame.transform(), {0.0f, 0.0f, angle}, 0.3f);
}

}  // namespace

void ball_AI::onStart() { click_values.assign(kSlots, 1); }

// The three flags are raised and lowered together. They are shared beyond this room's script:
// Birds_AI, for one, sends and moves no birds while levelMenuPause is set.
void ball_AI::raiseFlags(bool on) {
  shared_flags::levelMenuPause = on;
  GameManager& gm = GameManager::Instance();
  gm.ForMiniGame = on;
  gm.ForUI = on;
}

void ball_AI::open() {
  playSound(41);
  show(settingbtn, false);
  show(charaterbtn, false);
  show(crossbtn, true);
  raiseFlags(true);
  if (Transform* cam = cameras.get()) cam->setPosition(gameView);
  show(minigame, true);
  open_ = true;
}

void ball_AI::close() {
  playSound(42);
  if (SceneObject* collector = dartclo.get()) {
    // The list is copied before anything is destroyed, so removing darts cannot disturb the loop
    // that walks them.
    const std::vector<Transform*> thrown = collector->transform().children();
    for (Transform* dart : thrown) Engine::get().destroy(dart->object());
  }
  show(settingbtn, true);
  show(charaterbtn, true);
  show(crossbtn, false);
  raiseFlags(false);
  show(minigame, false);
  open_ = false;
}

void ball_AI::onDestroy() {
  // The flags outlive the room: a room left with the game open must not freeze the next one.
  if (open_) raiseFlags(false);
}

void ball_AI::onTap(SceneObject& o, glm::vec3) {
  const std::string& n = o.name();
  if (doorPair(o, "door1", "outside open door1") || doorPair(o, "door2", "bedroom close door 1")) return;
  if (n == "window") {
    toggle(
        4,
        [&] {
          playSound(7);
          setChildActive(o, 0, false);
          setChildActive(o, 1, true);
        },
        [&] {
          playSound(7);
          setChildActive(o, 0, true);
          setChildActive(o, 1, false);
        });
  } else if (n == "window frame1" || n == "window frame2" || n == "window frame3") {
    // The frames share their sounds and angles but not their slot, so each remembers its own
    // position: "window frame2" uses slot 8.
    const int slot = n == "window frame1" ? 7 : n == "window frame2" ? 8 : 9;
    toggle(
        slot, [&] { swing(o, 54, -25.0f); }, [&] { swing(o, 53, 0.0f); });
  } else if (n == "dart board") {
    open();
  } else if (n == "big candle" || n == "small candle") {
    toggle(
        n == "big candle" ? 11 : 12, [&] { setChildActive(o, 0, false); }, [&] { setChildActive(o, 0, true); });
  }
}

}  // namespace playhouse
