/*
 * Runs the kitchen's doors, cupboards, water, oven and hob from taps. onTap picks the action by
 * the object's name, and a counter per fixture, 1 or 2, tells the helper which half of its toggle
 * comes next. Cupboards also have a lock, which update turns into enabled or disabled colliders on
 * the things inside. The oven and hob states are static flags, so other scripts can read them
 * without a reference to this one, and onStart must reset them together with the counters.
 */
#include "scenes/tap_object_kitchen.h"

#include "platform/core/codec.h"
#include "platform/tween/tween.h"

namespace playhouse {

using namespace ph;
using namespace tap;

bool Tap_object_kitchen::oven_door_open = false;
bool Tap_object_kitchen::oven_animation_playing = false;
bool Tap_object_kitchen::fire_is_playing = false;

// Each row ties a door's object name to its counter, its lock, its list of spots, and its closed
// and open heights. The members are named by pointer, so one piece of code serves all six
// cupboards. The lower doors use locks 4 to 6: "doordown2" goes with doorlock5.
const std::array<Tap_object_kitchen::Cupboard, 6> Tap_object_kitchen::kCupboards = {{
    {"doorup", &Tap_object_kitchen::doorup1, &Tap_object_kitchen::doorlock1, &Tap_object_kitchen::up1, kUpperClosedY,
     kUpperOpenY},
    {"doorup2", &Tap_object_kitchen::doorup2, &Tap_object_kitchen::doorlock2, &Tap_object_kitchen::up2, kUpperClosedY,
     kUpperOpenY},
    {"doorup3", &Tap_object_kitchen::doorup3, &Tap_object_kitchen::doorlock3, &Tap_object_kitchen::up3, kUpperClosedY,
     kUpperOpenY},
    {"doordown", &Tap_object_kitchen::doordown1, &Tap_object_kitchen::doorlock4, &Tap_object_kitchen::down1,
     kLowerClosedY, kLowerOpenY},
    {"doordown2", &Tap_object_kitchen::doordown2, &Tap_object_kitchen::doorlock5, &Tap_object_kitchen::down2,
     kLowerClosedY, kLowerOpenY},
    {"doordown3", &Tap_object_kitchen::doordown3, &Tap_object_kitchen::doorlock6, &Tap_object_kitchen::down3,
     kLowerClosedY, kLowerOpenY},
}};

void Tap_object_kitchen::reflect(ClassBuilder<Tap_object_kitchen>& c) {
  c.field("windoor_open", &Tap_object_kitchen::windoor_open)
      .field("windoor_close", &Tap_object_kitchen::windoor_close)
      .field("door_open", &Tap_object_kitchen::door_open)
      .field("door_close", &Tap_object_kitchen::door_close)
      .field("freedoor_open", &Tap_object_kitchen::freedoor_open)
      .field("freedoor_close", &Tap_object_kitchen::freedoor_close)
      .field("doorup1", &Tap_object_kitchen::doorup1)
      .field("doorup2", &Tap_object_kitchen::doorup2)
      .field("doorup3", &Tap_object_kitchen::doorup3)
      .field("doordown1", &Tap_object_kitchen::doordown1)
      .field("doordown2", &Tap_object_kitchen::doordown2)
      .field("doordown3", &Tap_object_kitchen::doordown3)
      .field("tap1", &Tap_object_kitchen::tap1)
      .field("ovedoor", &Tap_object_kitchen::ovedoor)
      .field("ovebtn", &Tap_object_kitchen::ovebtn)
      .field("firbtn", &Tap_object_kitchen::firbtn)
      .field("hit", &Tap_object_kitchen::hit)
      .field("heateefect", &Tap_object_kitchen::heateefect)
      .field("tx", &Tap_object_kitchen::tx)
      .field("doorlock1", &Tap_object_kitchen::doorlock1)
      .field("doorlock2", &Tap_object_kitchen::doorlock2)
      .field("doorlock3", &Tap_object_kitchen::doorlock3)
      .field("doorlock4", &Tap_object_kitchen::doorlock4)
      .field("doorlock5", &Tap_object_kitchen::doorlock5)
      .field("doorlock6", &Tap_object_kitchen::doorlock6)
      .field("up1", &Tap_object_kitchen::up1)
      .field("up2", &Tap_object_kitchen::up2)
      .field("up3", &Tap_object_kitchen::up3)
      .field("down1", &Tap_object_kitchen::down1)
      .field("down2", &Tap_object_kitchen::down2)
      .field("down3", &Tap_object_kitchen::down3);
}

// Counter 1 means shut or off and a true lock means shut, so both must be set together: a cupboard
// with counter 1 and an open lock would offer its contents through a closed door.
void Tap_object_kitchen::onStart() {
  doorlock1 = doorlock2 = doorlock3 = doorlock4 = doorlock5 = doorlock6 = true;
  doorup1 = doorup2 = doorup3 = doordown1 = doordown2 = doordown3 = 1;
  tap1 = ovedoor = ovebtn = firbtn = 1;
  // The switches start off on every visit, so the shared flags start with them: a hob left lit
  // on the last visit would otherwise steam the cooker under a cold, unlabelled hob, and an oven
  // door left open would keep the closed oven from starting.
  oven_door_open = oven_animation_playing = fire_is_playing = false;
}

void Tap_object_kitchen::update() {
  for (const Cupboard& c : kCupboards) {
    // Applied every frame and not just when a lock changes, so a thing put into a cupboard later
    // follows the lock too. Only the first child of a spot is switched, and an empty spot is
    // skipped before child 0 is asked for.
    const bool locked = this->*c.lock;
    for (const Ref<SceneObject>& spot : this->*c.spots) {
      SceneObject* s = spot.get();
      if (!s || s->transform().childCount() == 0) continue;
      if (auto* collider = s->transform().child(0)->object().getComponent<Collider>()) collider->setEnabled(!locked);
    }
  }
  // This override replaces the base class's update, so that has to be called explicitly.
  TapScript::update();
}

void Tap_object_kitchen::onTap(SceneObject& o, glm::vec3) {
  // Recorded before the name is looked at, so it also changes for objects that match no case
  // below.
  hit = o.getComponent<Collider>();
  const std::string& n = o.name();
  auto show = [](const Ref<SceneObject>& r, bool on) {
    if (SceneObject* s = r.get()) s->setActive(on);
  };
  if (n == "doorout") {
    playSound(58);
    show(door_open, false);
    show(door_close, true);
    return;
  }
  if (n == "doorin") {
    playSound(57);
    show(door_open, true);
    show(door_close, false);
    return;
  }
  if (n == "freeout") {
    playSound(20);
    show(freedoor_open, false);
    show(freedoor_close, true);
    return;
  }
  if (n == "freein") {
    playSound(21);
    show(freedoor_open, true);
    show(freedoor_close, false);
    return;
  }
  // Whole names are compared, so "doorup" does not also catch "doorup2".
  for (const Cupboard& c : kCupboards)
    if (n == c.name) {
      slideCupboard(o, c);
      return;
    }
  if (n == "water tap") {
    waterTap(o);
  } else if (n == "windopen") {
    playSound(59);
    show(windoor_open, false);
    show(windoor_close, true);
  } else if (n == "windclose") {
    playSound(59);
    show(windoor_open, true);
    show(windoor_close, false);
  } else if (n == "Ovendoor") {
    ovenDoor(o);
  } else if (n == "oven btn") {
    ovenSwitch(o);
  } else if (n == "fire on btn") {
    hobSwitch(o);
  }
}

void Tap_object_kitchen::slideCupboard(SceneObject& door, const Cupboard& c) {
  int& counter = this->*c.counter;
  // A slide still running is dropped first: an opening slide that finished after a closing tap
  // would unlock a shut cupboard.
  if (counter == 1) {
    playSound(59);
    stopTweens(door.transform());
    Ref<Tap_object_kitchen> self = this;
    bool Tap_object_kitchen::*lock = c.lock;
    // The contents unlock only when the door has finished opening. The script is held by a Ref
    // because it may be gone by then.
    tween::moveY(door.transform(), c.openY, kSlideSeconds).onComplete([self, lock] {
      if (Tap_object_kitchen* me = self.get()) me->*lock = false;
    });
    counter = 2;
  } else if (counter == 2) {
    playSound(59);
    stopTweens(door.transform());
    tween::moveY(door.transform(), c.closedY, kSlideSeconds);
    // Closing locks at once, without waiting for the slide, so nothing can be picked through a
    // door on its way down or up.
    this->*c.lock = true;
    counter = 1;
  }
}

void Tap_object_kitchen::waterTap(SceneObject& tap) {
  Transform* handle = child(tap, 0);
  Transform* water = child(tap, 1);
  // Either part may be missing and the other still moves. Running tweens are stopped first, since
  // a quick second tap would otherwise leave two of them pulling the same part to different goals.
  auto set = [&](float handleY, float handleSeconds, float waterScale) {
    if (handle) {
      stopTweens(*handle);
      tween::localMoveY(*handle, handleY, handleSeconds);
    }
    if (water) {
      stopTweens(*water);
      tween::scaleY(*water, waterScale, 0.2f);
    }
  };
  // The water takes 0.2 s either way while the handle takes 2 s to open and 0.8 s to close, so the
  // flow changes well before the handle comes to rest.
  if (tap1 == 1) {
    playSound(55);
    set(0.092f, 2.0f, 1.0f);
    tap1 = 2;
  } else if (tap1 == 2) {
    stopSound(55);
    set(-0.043f, 0.8f, 0.0f);
    tap1 = 1;
  }
}

void Tap_object_kitchen::ovenDoor(SceneObject& door) {
  if (ovedoor == 1) {
    stopSound(63);
    playSound(62);
    setChildActive(door, 0, false);
    if (oven_animation_playing)
      if (SceneObject* heat = heateefect.get()) heat->setActive(false);
    // ovenSwitch reads this flag to decide whether a press may start the oven.
    oven_door_open = true;
    ovedoor = 2;
  } else if (ovedoor == 2) {
    playSound(61);
    setChildActive(door, 0, true);
    oven_door_open = false;
    ovedoor = 1;
  }
}

void Tap_object_kitchen::ovenSwitch(SceneObject& button) {
  if (ovebtn == 1) {
    playSound(43);
    // With the door open the press still clicks and moves the counter to 2, but the button's child
    // and the running flag stay untouched. The next press therefore takes the off branch, and the
    // one after that can start the oven.
    if (oven_door_open) {
      stopSound(63);
    } else {
      playSound(63);
      setChildActive(button, 0, true);
      oven_animation_playing = true;
    }
    ovebtn = 2;
  } else if (ovebtn == 2) {
    playSound(43);
    stopSound(63);
    setChildActive(button, 0, false);
    oven_animation_playing = false;
    ovebtn = 1;
  }
}

void Tap_object_kitchen::hobSwitch(SceneObject& button) {
  // The label is optional: without one the sounds, the flame effect and the shared flag still
  // change.
  WorldText* label = tx.get();
  if (firbtn == 1) {
    playSound(22);
    playSound(43);
    if (label) {
      label->color = Color(0.0f, 1.0f, 0.0f, 1.0f);
      label->text = " ON";
    }
    playChildEffect(button, 0);
    // Set in step with the counter, so the flag is true exactly while the next tap would switch
    // the hob off.
    fire_is_playing = true;
    firbtn = 2;
  } else if (firbtn == 2) {
    stopSound(22);
    playSound(43);
    if (label) {
      label->color = Color(1.0f, 0.0f, 0.0f, 1.0f);
      label->text = " OFF";
    }
    stopChildEffect(button, 0);
    fire_is_playing = false;
    firbtn = 1;
  }
}

}  // namespace playhouse
