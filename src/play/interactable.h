#pragma once
// The play object: every item a child can pick up, drag and drop. Keeps its sprites in draw order
// (sorted by height among its neighbours, or after the area that holds it), plays its press and
// placed sounds, goes back to its start on request, and decides where it lands when let go.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "platform/anim/anim.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"

namespace playhouse {

class PlacingObjectData;

class Interactable : public ph::Behaviour {
  PH_CLASS(Interactable, ph::Behaviour)
  // ---- the two overridable operations, in this order ----
  // The drop decision: where the object lands after it is let go (or reset onto a taken spot).
  virtual void InteractedWith();
  // The ground search: falls onto the nearest ground below; with true, first checks whether it stands on ground.
  virtual void DetectNearestGround(bool onGround);

  // ---- hooks for the character, garment and thread classes built on this one ----
  // A character figure that height sorting may move: true for a character outside the drawer.
  virtual bool sortsAsCharacter() const { return false; }
  // Called by the dragger right after it chose this object, before anything is lifted.
  virtual void onChosenByDragger() {}
  // Called by the dragger once the object hangs on the finger (after ChildOfPAO is cleared).
  virtual void onLiftedByDragger() {}
  // Called by ResetMe after the collider was enabled again (a garment refits its box here).
  virtual void onResetCollider() {}
  // Called when an animation state becomes this object's own (the owner of a hand area).
  virtual void onAnimationNameSet(const std::string& /*clip*/) {}
  // A play object hanging on a thread goes home its own way (and answers true); others do nothing.
  virtual bool resetThreadAttacher() { return false; }

  // ---- fields, in the design's order ----
  bool ifitis_character = false;      // a character: a press plays a voice, a release nothing
  bool female = false;                // with ifitis_character: the female voices
  bool check_if_its_apple = false;    // fruit on a tree: a press under "treeleft" plays the leaves
  bool its_drink_able = false;        // drinkable, for the eating effects
  ph::Ref<ph::ParticleEffect> leafs;  // falling leaves of tree fruit
  std::vector<ph::Ref<ph::Collider>> arrayOfAreasToCollideWith;  // allowed areas, in priority order
  bool isAllowToDrag = true;                                     // the dragger may pick it up
  bool isCheckDownwards = true;    // away from an area, search below; false: fall to the nearest ground
  bool isAlreadyOnGround = false;  // stands on the ground at start: sorted by height on the first frame
 private:
  float screenHeightFromCenter = 0;  // half the screen height in pixels; recorded only
 public:
  bool its_coals = false;                      // coal: allowed areas taken from "coal placing" and "coal placing2"
  bool isAllowToChangeAnimation = true;        // own animation may change on pick and place
  ph::AnimationClipRef animationToTrigger;     // clip played when it lands on an area
  bool isAllowToResetAnimationOnTouch = true;  // kept for the data; nothing reads it
  std::string tappingSound;                    // played once when the dragger picks it up
  std::vector<std::string> arrayOfObjectPlacedSounds;  // own placed sounds, used when the area has none
  bool isLoopType = false;                             // the placed sound loops on an own audio source
  float ClipVolume = 0.5f;                             // volume of that source
  ph::Ref<ph::AudioSource> myAudioSource;              // made on the first frame when isLoopType
  glm::vec3 originalScale{1.0f};                       // local scale when created
  glm::vec3 originalPosition{0.0f};                    // local position when created
  glm::quat originalRotation{1.0f, 0.0f, 0.0f, 0.0f};  // local rotation on the first frame

 protected:
  ph::Ref<ph::Transform> initParent;  // parent on the first frame
  int initSortingOrder = 0;           // lowest sorting order on the first frame
  bool initAllowToDrag = true;        // isAllowToDrag on the first frame
  bool initChildOfPAO = false;        // ChildOfPAO on the first frame
  ph::Picture initSprite;             // own sprite's picture on the first frame (setMySpriteOnReset)

 public:
  bool ChildOfPAO = false;                            // sits on a placing area (parent: the area or one of its points)
  bool HasTwoChilds = false;                          // kept for the data; nothing reads it
  bool setMySpriteOnReset = false;                    // a reset restores the first-frame picture
  ph::Ref<ph::SceneObject> lastInteractedWithObject;  // the area it was last placed on
  bool deleteOnReset = false;                         // a reset destroys the object
 private:
  float boundsArea = 0.25f;  // width of the first sprite's bounds; recorded only
 public:
  ph::Event<> OnTouchDown;                     // raised when the dragger picks it up (delegate OnTocuhStart)
  ph::Event<> OnTouchEnded;                    // raised when it is released (delegate OnTocuhEnded)
  ph::Ref<ph::SceneObject> ObjectToTurnOnTap;  // shown while held
  bool playonetime = false;                    // kept for the data; nothing reads it
  bool ismousedone = false;                    // kept for the data; nothing reads it
  ph::Ref<ph::ParticleEffect> water;           // played by WaitAndPrint
  bool if_it_catch = false;                    // kept for the data; nothing reads it
  bool if_it_water_tank = false;               // kept for the data; nothing reads it

  // ---- lifecycle ----
  void onCreate() override;
  void onStart() override;
  void onPointerDown() override;  // the press sound
  void onPointerUp() override;    // the release sound

  // ---- operations ----
  void ResetMe();                               // back to the first-frame state; clears ItemMover.stop
  void StartAction();                           // raises OnTouchDown when it has subscribers
  void EndAction();                             // raises OnTouchEnded when it has subscribers
  void ChangeMySortingOrderAccordingToWorld();  // sorts the overlapping cluster by height
  void ChangeMySortingOrderAccordingToGround(int l, const std::string& sortingOrderLayer);  // lowest sprite lands on l
  void ChangeMySortingOrderAccordingToPlace(int l, const std::string& sortingOrderLayer);   // same, not while dragged
  int GetLowesetSortingOrder() const;         // smallest order of the sprite set
  int GetHighestSortingOrder() const;         // largest order of the sprite set
  int GetHighestSortingOrderTapping() const;  // highest visible order, leaving out objects placed on this one
  int returnSortingLayer() const;             // 1 "Character_Layer", 0 "Default", -1 neither (last sprite decides)
  void PlayLoopSound();                       // a random placed sound on the own loop source
  void StopLoopSound();                       // stops the own loop source and clears its clip
  void WaitAndPrint();                        // after 0.1 s: numbered sound 23 and the water effect

  // Where the object started, read by the house's tidy-up: its first-frame parent, whether it
  // started on a placing area, and its first-frame drag switch.
  ph::Transform* startParent() const { return initParent.get(); }
  bool startsOnArea() const { return initChildOfPAO; }
  bool startAllowToDrag() const { return initAllowToDrag; }

  // Every sprite of the hierarchy, inactive ones included, in hierarchy order.
  std::vector<ph::Sprite*> spriteSet() const;
  // Enables the colliders of the placing areas inside this object (the dragger disabled them).
  void enableInnerAreas();

 protected:
  int FindNearestAvailableChildPointInArea(int Index);  // a point index of that entry's area, or -1
  void PlayARandomPlaceOrItemSound(const std::vector<std::string>& clips, bool isLoop, ph::AudioSource* source);
  // The ground search's choice: the "Ground" hit of a ray straight down from `from` whose pivot
  // (the floor line) is nearest, within 100 units; null when there is none.
  static ph::Transform* nearestGroundBelow(const glm::vec3& from);

 private:
  // The four placements of the drop decision.
  void placeIntoArea(PlacingObjectData& area);                 // A: circle, no points
  void attachToPoint(PlacingObjectData& area, ph::Transform& point);
  void placeOnPoint(PlacingObjectData& area, int k);           // B: circle, point k
  void placeIntoAreaFromAbove(PlacingObjectData& area);        // C: ray, no points
  void placeOnPointFromAbove(PlacingObjectData& area, int k);  // D: ray, point k
  // Walks the allowed entries matching `hit`; true when the object was placed. Ray hits use C and D.
  bool tryArea(ph::Collider& hit, PlacingObjectData& area, bool fromAbove);
  void playAreaClip(PlacingObjectData& area);
  ph::Routine waitAndPrint();
};

}  // namespace playhouse
