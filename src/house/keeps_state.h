#pragma once
// The opt-in for behaviours with state of their own that "keep the house" saves with the room: a
// behaviour derives from KeepsState beside its engine base and says what it keeps. The house
// writes that state when the room is left or the app goes to the background and hands it back
// when the room opens again, after every first-frame step has run. Beside its own state a
// behaviour may name the objects whose looks it changes (a lamp's glow, an open door); their
// active switches, local transforms, pictures, collider switches and effects are kept with it.
#include <string>
#include <vector>

#include "platform/core/json_fwd.h"

namespace ph {
class SceneObject;
}

namespace playhouse {

class KeepsState {
 public:
  virtual ~KeepsState() = default;
  // What this behaviour keeps of itself: plain JSON values (numbers, texts, lists, paths).
  virtual ph::Json keepState() const = 0;
  // "" when `state` fits this behaviour, else what does not; with `apply` it is also taken. A state
  // that fits must also apply, so the house never puts a room back halfway.
  virtual std::string restoreState(const ph::Json& state, bool apply) = 0;
  // The objects whose looks this behaviour has changed; the house keeps their looks beside the state.
  virtual std::vector<ph::SceneObject*> keptObjects() const { return {}; }
};

}  // namespace playhouse
