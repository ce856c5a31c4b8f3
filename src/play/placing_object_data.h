#pragma once
// A placing area: a table top, a shelf, a basket, a character's hand. Supplies what a drop onto it
// needs: its points, the sorting placed objects take, its placed sounds, and an animation to play
// on the placed object or on the area's owner while something lies on its first point.
#include <string>
#include <vector>

#include "platform/anim/anim.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"

namespace playhouse {

class PlacingObjectData : public ph::Behaviour {
  PH_CLASS(PlacingObjectData, ph::Behaviour)
  bool isTouchedObjectReset = false;                        // a placed object shrinks away and goes back to its start
  bool isManualMode = false;                                // keep the order and layer below as set
  ph::Ref<ph::Sprite> objectForReference_SP;                // the sprite that draws the area
  int sortingOrderOfPlacingObject = 0;                      // placed objects are drawn from this order up
  std::string sortingLayerNameOfPlacingObject = "Default";  // the layer for placed objects (the drop uses "Default")
  bool isAutoGet = false;                                   // points are the area's direct children
  std::vector<ph::Ref<ph::Transform>> arrayOfPoints;        // where objects are placed; none: the area holds them
  bool ResetHandItemsOnPlace = false;                       // a character placed here lets go of what it holds
  bool SetMeAfterPlacing = false;                           // sort the placed object when it has arrived
  bool UseAnimattorOfParent = false;                        // clipToPlay goes to MyParent, held while point 0 is taken
  ph::Ref<ph::AnimationPlayer> MyParent;                    // the owner's animation player
  ph::AnimationClipRef clipToPlay;                          // played when an object is placed here
  std::vector<std::string> arrayOfObjectPlacedSounds;       // one of them plays on a placement
  bool isLoopType = false;                                  // the placed sound loops on the area's own source
  float ClipVolume = 0.5f;                                  // volume of the area's loop source
  ph::Event<ph::Transform*> OnObjectPlaced;  // an object has arrived on this point (delegate ObjectPlacedTo)
  ph::Ref<ph::AudioSource> myAudioSource;    // made on the first frame when isLoopType
  ph::Ref<ph::Collider> myCollider2D;        // the area's own collider, taken on the first frame
  bool ForOnceTimeCalling = true;            // the owner shows its idle since point 0 was last taken

  int getSortingOrderToPlace();                      // the reference sprite's order + 1 unless manual
  std::string getSortingLayerNameToPlace();          // the reference sprite's layer unless manual
  void PlayObjectPlacedEvent(ph::Transform* point);  // raises OnObjectPlaced when it has subscribers
  void StopLoopSound();                              // stops the area's loop source and clears its clip

  // The area's collider: myCollider2D once taken, else the object's own.
  ph::Collider* areaCollider() const;
  bool firstPointTaken() const;  // the first point holds something

  void onEnable() override;  // takes the points (isAutoGet), the placed order, and the owner's pose
  void onStart() override;   // makes the collider a trigger and the loop source
  void update() override;    // sends the owner back to idle once the first point is emptied
};

}  // namespace playhouse
