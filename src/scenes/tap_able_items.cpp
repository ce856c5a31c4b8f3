/*
 * Reacts to taps on four kinds of object, told apart by name, each with a counter that swaps
 * between 1 and 2 to choose the next action. A tap comes in through onTap, which runs one half of
 * a toggle: sounds, tweens, child effects or lightning. The counters belong to the script and not
 * to the tapped object, so two objects of one name would share a state. keepFields and
 * restoreFields carry the counters across a save.
 */
#include "scenes/tap_able_items.h"

#include "platform/core/codec.h"
#include "platform/physics/physics.h"
#include "platform/tween/tween.h"

namespace playhouse {

using namespace ph;
using namespace tap;

void Tap_Able_items::reflect(ClassBuilder<Tap_Able_items>& c) {
  c.field("counttap", &Tap_Able_items::counttap)
      .field("counttap2", &Tap_Able_items::counttap2)
      .field("counttap3", &Tap_Able_items::counttap3)
      .field("counttap4", &Tap_Able_items::counttap4)
      .field("fan", &Tap_Able_items::fan);
}

void Tap_Able_items::spin(Transform& t) {
  // 345 the short way is -15: each loop goes on 15 degrees further from where the last ended.
  tween::rotate(t, {0.0f, 0.0f, 345.0f}, 0.15f, RotateMode::Fast).setLoops(-1, LoopType::Incremental);
}

void Tap_Able_items::onStart() {
  counttap = counttap2 = counttap3 = counttap4 = 1;
  if (SceneObject* f = fan.get()) spin(f->transform());
}

namespace {
// Runs `first` at 1 (then 2) and `second` at 2 (then 1); other values block the object.
template <class First, class Second>
void toggle(int& state, First first, Second second) {
  if (state == 1) {
    first();
    state = 2;
  } else if (state == 2) {
    second();
    state = 1;
  }
}

// The gear slides to `y` over 3 s; its collider stays off meanwhile, so quick taps run one move.
void moveGear(SceneObject& gear, float y) {
  playSound(61);
  // Held as a Ref because the slide outlasts this call: the gear may be gone three seconds later,
  // when the collider is due back on.
  Ref<Collider> collider = gear.getComponent<Collider>();
  // Without a knob no tween would ever switch the collider on again, so it is switched off only
  // inside this branch.
  if (Transform* knob = child(gear, 0)) {
    if (collider) collider->setEnabled(false);
    tween::localMoveY(*knob, y, 3.0f).onComplete([collider] {
      if (Collider* c = collider.get()) c->setEnabled(true);
    });
  }
  playChildEffect(gear, 3);
}

void setLightning(SceneObject& charger, bool on) {
  for (std::size_t i = 0; i < 3; ++i)
    if (Transform* c = child(charger, i))
      if (auto* bolt = c->object().getComponent<LightningEffect>()) bolt->setEnabled(on);
}
}  // namespace

void Tap_Able_items::onTap(SceneObject& o, glm::vec3) {
  const std::string& n = o.name();
  if (n == "car gear") {
    toggle(
        counttap, [&] { moveGear(o, 1.02f); }, [&] { moveGear(o, 2.68f); });
  } else if (n == "upr fan") {
    toggle(
        counttap2,
        [&] {
          playSound(41);
          // The turn loops endlessly, so it ends only by being stopped.
          if (Transform* blades = child(o, 0)) stopTweens(*blades);
          stopChildEffect(o, 1);
        },
        [&] {
          playSound(41);
          if (Transform* blades = child(o, 0)) {
            stopTweens(*blades);
            // The new spin has to start from 0, because its goal is the fixed angle 345. From 0
            // the short way is -15 degrees, but from 90 it would be -105, and each loop would then
            // turn that much in the same 0.15 s.
            tween::rotate(*blades, {0.0f, 0.0f, 0.0f}, 0.0f);
            spin(*blades);
          }
          playChildEffect(o, 1);
        });
  } else if (n == "battery charger") {
    toggle(
        counttap3,
        [&] {
          playSound(62);
          setLightning(o, true);
        },
        [&] {
          stopSound(62);
          setLightning(o, false);
        });
  } else if (n == "lamp") {
    toggle(
        counttap4,
        [&] {
          playSound(25);
          setChildActive(o, 0, false);
        },
        [&] {
          playSound(25);
          setChildActive(o, 0, true);
        });
  }
}

Json Tap_Able_items::keepFields() const {
  return {{"counttap", counttap}, {"counttap2", counttap2}, {"counttap3", counttap3}, {"counttap4", counttap4}};
}

std::string Tap_Able_items::restoreFields(const Json& fields, bool apply) {
  int v[4] = {1, 1, 1, 1};
  const char* names[4] = {"counttap", "counttap2", "counttap3", "counttap4"};
  // All four values are read into `v` before a member is touched, so a bad one returns its name
  // and error with the counters as they were. With `apply` false the call ends after this check.
  for (int i = 0; i < 4; ++i)
    if (std::string e = readNumber(fields.value(names[i], Json()), v[i]); !e.empty()) return std::string(names[i]) + ": " + e;
  if (!apply) return {};
  counttap = v[0];
  counttap2 = v[1];
  counttap3 = v[2];
  counttap4 = v[3];
  // The fan's blades began to spin on the first frame; a fan kept stopped stands still again.
  if (counttap2 == 2)
    for (const auto& r : changedObjects())
      if (SceneObject* o = r.get(); o && o->name() == "upr fan")
        if (Transform* blades = child(*o, 0)) stopTweens(*blades);
  return {};
}

}  // namespace playhouse
