#pragma once
// A garment: one dress or one pair of shoes lying in the room, folded where it lies and unfolded
// while it is carried. Dropped on a character it swaps with what the character wears, and the
// piece the character wore before falls to the floor, folded.
#include <string>
#include <vector>

#include "house/keeps_state.h"
#include "platform/core/core.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "play/interactable.h"

namespace playhouse {

class PlacingObjectData;

// With "keep the house" on, a garment keeps which dress or shoes it is (its looks keep the picture).
class ClothAttacherObjects : public Interactable, public KeepsState {
  PH_CLASS(ClothAttacherObjects, Interactable)
  std::vector<ph::Ref<ph::Collider>> myFoldedArea;  // listed areas on which it lies folded
  std::vector<ph::Picture> arrayOfFoldedTextures;   // folded picture of each garment index
  std::vector<ph::Picture> arrayofUnFoldedTexture;  // unfolded picture of each garment index
  int currentIndexHolding = 0;                      // which dress or shoes it is now (the character's index)
  std::string targetObjectTag;                      // tag of what it can be put on (the characters')

 private:
  ph::Ref<ph::Sprite> mySpriteRenderer;

 public:
  void onStart() override;
  ph::Json keepState() const override;
  std::string restoreState(const ph::Json& state, bool apply) override;
  void InteractedWith() override;                    // the garment's own drop decision
  void DetectNearestGround(bool onGround) override;  // falls, folded, onto the nearest floor below
  void GoToGround();                                 // slides to the nearest floor object of the scene

  void Fold();    // shows the folded picture and fits the collider to it
  void Unfold();  // shows the unfolded picture and fits the collider to it

  // ---- hooks of the play object ----
  void onLiftedByDragger() override { Unfold(); }
  void onResetCollider() override;

 private:
  void show(const std::vector<ph::Picture>& pictures);
  void foldingCheck(int k);  // folds when listed area k is one of the folding areas
  bool tryCircleArea(ph::Collider& hit, PlacingObjectData& area);
  bool tryRayArea(ph::Collider& hit, PlacingObjectData& area);
  void placeOnPoint(PlacingObjectData& area, int entry, int k);
  void playAreaClip(PlacingObjectData& area);
  bool dress(ph::Collider& hit);
  void hideFirstChild();
};

}  // namespace playhouse
