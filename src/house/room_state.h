#pragma once
// A room as "keep the house" saves it: every play object's place (parent, local position,
// rotation and scale), its active switch, drag switch and area switch, the looks of its own
// hierarchy (active switches, local transforms, sprites, collider switches, effects), and the
// state of every behaviour that keeps one (KeepsState) with the looks of the objects it changed.
// Objects are named by the path they had when the room opened, so a saved room is read against
// the room as it opens. A saved room that does not fit the room (an object gone, a path that no
// longer resolves, a value of the wrong kind) is refused whole: nothing of it is applied.
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/core/json_fwd.h"

namespace playhouse {

class Interactable;

namespace house {

constexpr int kFormat = 1;  // the saved room's layout; another number is an outdated save

// The play objects of the open room (the scene's, inactive ones too; persistent objects are no
// part of a room), each with the path it had when the room opened.
struct RoomIndex {
  struct Entry {
    ph::Ref<Interactable> item;
    ph::Ref<ph::SceneObject> object;
    std::string startPath;
  };
  std::string room;  // the scene's build-list name
  std::vector<Entry> items;

  static RoomIndex of(ph::Engine& engine);
  const Entry* find(const std::string& startPath) const;
  const Entry* find(const ph::SceneObject& object) const;  // the entry of that object, if it is one
};

// The room now, as a value for the settings store.
ph::Json captureRoom(const RoomIndex& index);
// Puts a saved room back: "" when it was applied, else why it does not fit (nothing was changed).
[[nodiscard]] std::string restoreRoom(const ph::Json& saved, const RoomIndex& index);

}  // namespace house
}  // namespace playhouse
