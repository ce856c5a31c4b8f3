#pragma once
// Characters, drawers and garments built in code on the play fixture's small room, driven
// through the input model. A character stands on its pivot (its feet) and is grabbed at its chest.
#include <string>
#include <vector>

#include "characters/characters.h"
#include "play/play_fixture.h"

namespace playhouse::test {

class CharacterFixture : public PlayFixture {
 protected:
  CharacterFixture();

  static constexpr float kChest = 1.0f;  // grab height above the feet

  // A character with `dresses` dresses and `shoes` pairs (the first of each shown), two hands on
  // its arms and the clips "idle", "sit" and "lie". Under `parent`, at its local origin when given.
  CharacterManager& character(const std::string& name, glm::vec2 feet, Transform* parent = nullptr, int dresses = 3,
                              int shoes = 2);
  // A drawer under the camera with `points` standing points 2.5 apart and a background `width` wide.
  CharacterBarController& drawer(int points, float width = 30.0f);
  // A garment tagged `tag` showing index `index`, with folded and unfolded pictures for 4 indices.
  ClothAttacherObjects& garment(const std::string& name, const std::string& tag, int index, glm::vec2 pos);
  // The clip an area plays on the character placed there.
  static void setClip(PlacingObjectData& area, const std::string& clip);

  // Grabs the character at its chest and carries it so its feet end at `feet`; then lets tweens settle.
  void carryCharacter(CharacterManager& c, glm::vec2 feet);
  // Presses on the character and lets it go over `feet` without waiting afterwards.
  void carryCharacterNoWait(CharacterManager& c, glm::vec2 feet);
  glm::vec2 feetOf(const CharacterManager& c) const;
  std::string state(const CharacterManager& c) const;  // the animation state it plays
};

}  // namespace playhouse::test
