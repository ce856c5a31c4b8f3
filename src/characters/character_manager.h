#pragma once
// A character: a play object that stands for a child. It wears one dress and one pair of shoes at
// a time, holds things in its two hands, and sits, lies or stands where it is dropped; a drop that
// finds nowhere to go sends it back to the character drawer or to where it was picked up.
#include <string>
#include <vector>

#include "house/keeps_state.h"
#include "platform/core/core.h"
#include "play/interactable.h"

namespace playhouse {

class PlacingObjectData;

// With "keep the house" on, a character keeps whether it is out of the drawer, what it wears and the
// state it last took (played again when its room opens).
class CharacterManager : public Interactable, public KeepsState {
  PH_CLASS(CharacterManager, Interactable)
  std::vector<std::string> CharacterVoices;               // the character's voices; nothing plays them
  bool isInCharacterBar = true;                           // stands on a standing point of the drawer
  bool willChangeDress = true;                            // garments may dress it
  std::vector<ph::Ref<ph::SceneObject>> arrayOfDress;     // the dresses; one is shown
  std::vector<ph::Ref<ph::SceneObject>> arrayOfShoes;     // the pairs of shoes; one is shown
  ph::Ref<ph::SceneObject> Smile, Sad, Surprize, Normal;  // the four faces; nothing switches them
  bool AutoGetParts = false;                              // find the hands by name on the first frame
  std::vector<ph::Ref<ph::Transform>> arrayOfHands{2};    // slot 0 the left hand, slot 1 the right hand

 private:
  bool stopRecursion = false;       // the drop decision runs once more from the pick-up place, not twice
  bool stopAnimationEvent = false;  // latch of the hand-sorting animation events

 public:
  int currentDressNumber = -1;  // index into arrayOfDress of the dress shown
  int currentShoesNumber = -1;  // index into arrayOfShoes of the shoes shown

 private:
  std::string MyClipOnDisable;  // the state it last took; played again when it is enabled

 public:
  // ---- lifecycle ----
  void onEnable() override;  // a character in the scene takes up its last state again
  ph::Json keepState() const override;
  std::string restoreState(const ph::Json& state, bool apply) override;
  void onStart() override;

  // ---- operations ----
  void InteractedWith() override;                    // the character's own drop decision
  void ResetMyCharacter();                           // back to the drawer or to the pick-up place
  void ChangeMyDressTo(int index);                   // shows that dress only; the numbers stay as they are
  void ChangeMyShoesTo(int index);                   // shows those shoes only
  void GetActiveDressNumber();                       // currentDressNumber := highest active dress, if any
  void GetActiveShoesNumber();                       // currentShoesNumber := highest active shoes, if any
  void SetMyAnimationName(const std::string& clip);  // the state to take again when enabled
  void ChangeLeftHandSorting(int orderNumber);       // animation events: work out a hand order
  void ChangeRightHandSorting(int orderNumber);
  void ResetMyAnimatorEventValues();  // clears the latch of the two above

  const std::string& clipOnDisable() const { return MyClipOnDisable; }
  // The hand's point (its first child) and what the point holds (its first child), or null.
  ph::Transform* handPoint(int slot) const;
  ph::Transform* heldItem(int slot) const;
  // Every placing area on the character and its active descendants (its hands, a lap).
  std::vector<PlacingObjectData*> ownAreas() const;
  void setOwnAreaColliders(bool on);

  // ---- hooks of the play object ----
  bool sortsAsCharacter() const override { return !isInCharacterBar; }
  void onChosenByDragger() override;
  void onAnimationNameSet(const std::string& clip) override { SetMyAnimationName(clip); }

 private:
  void DetectNearestGround(bool onGround) override;  // the character's own; only its drop decision calls it
  bool tryCharacterArea(ph::Collider& hit, PlacingObjectData& area, bool fromAbove);
  void placeOnPoint(PlacingObjectData& area, int k);
  void standInArea(PlacingObjectData& area, ph::Collider& hit, bool fromAbove);
  void handSorting(int orderNumber);
};

}  // namespace playhouse
