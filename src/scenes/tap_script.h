#pragma once
// The common ground of the tap scripts: every frame, a fresh press of the pointer that lands on a
// collider (not over the UI, not while the level menu pauses the game) is handed to the script by
// the name of the collider's object. The two-state scripts keep each object's state in a slot of
// `click_values`: 1 runs the first-tap action next, 2 the second; any other value blocks the object.
#include <glm/glm.hpp>
#include <string_view>
#include <vector>

#include "house/keeps_state.h"
#include "platform/core/core.h"
#include "platform/render/render.h"

namespace playhouse {

// With "keep the house" on, a tap script keeps its states and the looks of every object it has
// changed (the tapped object, and its parent when that carries a collider: a door pair's closed door).
class TapScript : public ph::Behaviour, public KeepsState {
  PH_CLASS(TapScript, ph::Behaviour)
  void update() override;

  ph::Json keepState() const override;
  std::string restoreState(const ph::Json& state, bool apply) override;
  std::vector<ph::SceneObject*> keptObjects() const override;

 protected:
  // A press hit `hit`'s collider at world `point` (depth 0). Returns nothing; names not handled do nothing.
  virtual void onTap(ph::SceneObject& hit, glm::vec3 point) = 0;
  // The script's own state fields for the house, and taking them back ("" or what does not fit).
  virtual ph::Json keepFields() const;
  virtual std::string restoreFields(const ph::Json& fields, bool apply);
  void remember(ph::SceneObject& changed);  // its looks are kept with the script's state
  const std::vector<ph::Ref<ph::SceneObject>>& changedObjects() const { return changed_; }

 private:
  std::vector<ph::Ref<ph::SceneObject>> changed_;
};

class TwoStateTapScript : public TapScript {
  PH_CLASS(TwoStateTapScript, TapScript)
  static constexpr int kSlots = 10;
  std::vector<int> click_values;  // one state per two-state name; replaced by ten 1s on the first frame

  void onStart() override;

 protected:
  ph::Json keepFields() const override;
  std::string restoreFields(const ph::Json& fields, bool apply) override;
  // Runs `first` when the slot holds 1 (then 2), `second` when it holds 2 (then 1), else nothing.
  template <class First, class Second>
  void toggle(int slot, First first, Second second) {
    if (slot < 0 || std::size_t(slot) >= click_values.size()) return;
    int& v = click_values[std::size_t(slot)];
    if (v == 1) {
      first();
      v = 2;
    } else if (v == 2) {
      second();
      v = 1;
    }
  }
};

// The reactions the scripts share.
namespace tap {
void playSound(int n);  // the scene's numbered sound n (plays only while sounds are on)
void stopSound(int n);
void setChildActive(ph::SceneObject& o, std::size_t index, bool on);  // a missing child does nothing
void playChildEffect(ph::SceneObject& o, std::size_t index);          // the child's particle effect
void stopChildEffect(ph::SceneObject& o, std::size_t index);
ph::Transform* child(ph::SceneObject& o, std::size_t index);
// Every tween of `t` stops where it is, so a new one does not fight it. Nothing ever resumes them,
// so they are dropped rather than kept paused.
void stopTweens(ph::Transform& t);
// A door pair: the closed door `closed` (child 0 its closed picture, child 1 the open door named
// `open`). A tap on the closed door opens it, a tap on the open door closes it. True when `hit`
// was either of the two names.
bool doorPair(ph::SceneObject& hit, std::string_view closed, std::string_view open);
// Moves an effect to a world point (depth 0) and plays it.
void playEffectAt(ph::ParticleEffect* effect, glm::vec3 point);  // none: nothing
}  // namespace tap

}  // namespace playhouse
