/*
 * Describes a spot where a dragged Interactable can be put down: its points, the sorting given
 * there, and the sound and clip that go with it. The drop code in Interactable reads these
 * settings and parents the object to a point, so whether a point is taken is not stored but read
 * from its child count. With UseAnimattorOfParent, ForOnceTimeCalling links placing and lifting:
 * it is false while the owner holds its pose, and once the first point is empty update sets it and
 * sends the owner back to idle.
 */
#include "play/placing_object_data.h"

#include "platform/anim/anim.h"
#include "platform/audio/audio.h"
#include "platform/core/codec.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "play/interactable.h"

namespace playhouse {

using namespace ph;

void PlacingObjectData::reflect(ClassBuilder<PlacingObjectData>& c) {
  c.field("isTouchedObjectReset", &PlacingObjectData::isTouchedObjectReset)
      .field("isManualMode", &PlacingObjectData::isManualMode)
      .field("objectForReference_SP", &PlacingObjectData::objectForReference_SP)
      .field("sortingOrderOfPlacingObject", &PlacingObjectData::sortingOrderOfPlacingObject)
      .field("sortingLayerNameOfPlacingObject", &PlacingObjectData::sortingLayerNameOfPlacingObject)
      .field("isAutoGet", &PlacingObjectData::isAutoGet)
      .field("arrayOfPoints", &PlacingObjectData::arrayOfPoints)
      .field("ResetHandItemsOnPlace", &PlacingObjectData::ResetHandItemsOnPlace)
      .field("SetMeAfterPlacing", &PlacingObjectData::SetMeAfterPlacing)
      .field("UseAnimattorOfParent", &PlacingObjectData::UseAnimattorOfParent)
      .field("MyParent", &PlacingObjectData::MyParent)
      .field("clipToPlay", &PlacingObjectData::clipToPlay)
      .field("arrayOfObjectPlacedSounds", &PlacingObjectData::arrayOfObjectPlacedSounds)
      .field("isLoopType", &PlacingObjectData::isLoopType)
      .field("ClipVolume", &PlacingObjectData::ClipVolume)
      .field("ForOnceTimeCalling", &PlacingObjectData::ForOnceTimeCalling)
      .step("StopLoopSound", &PlacingObjectData::StopLoopSound);
  c.validate([](const PlacingObjectData& a, std::vector<std::string>& problems) {
    // Points collected by isAutoGet do not exist until onEnable, so an empty list is accepted
    // then. Without any point firstPointTaken stays false, and the next update would end the pose
    // at once.
    if (a.UseAnimattorOfParent && !a.isAutoGet && a.arrayOfPoints.empty())
      problems.push_back("UseAnimattorOfParent needs at least one point");
    if (a.UseAnimattorOfParent && !a.MyParent) problems.push_back("UseAnimattorOfParent needs MyParent");
    if (!a.object().getComponent<Collider>()) problems.push_back("a placing area needs a collider");
  });
}

int PlacingObjectData::getSortingOrderToPlace() {
  // Recomputed on each call, so a reference whose order changes is followed: at order 4 the placed
  // object gets 5. Without a reference the last stored value is returned.
  if (!isManualMode)
    if (Sprite* ref = objectForReference_SP.get()) sortingOrderOfPlacingObject = ref->sortingOrder + 1;
  return sortingOrderOfPlacingObject;
}

std::string PlacingObjectData::getSortingLayerNameToPlace() {
  if (!isManualMode)
    if (Sprite* ref = objectForReference_SP.get()) sortingLayerNameOfPlacingObject = ref->sortingLayer;
  return sortingLayerNameOfPlacingObject;
}

void PlacingObjectData::PlayObjectPlacedEvent(Transform* point) {
  if (!OnObjectPlaced.empty()) OnObjectPlaced.raise(point);
}

void PlacingObjectData::StopLoopSound() {
  AudioSource* s = myAudioSource.get();
  if (!s) return;
  s->stop();
  s->setClip("");
}

Collider* PlacingObjectData::areaCollider() const {
  // The cache is filled in onStart; before that the collider is looked up.
  if (Collider* c = myCollider2D.get()) return c;
  return object().getComponent<Collider>();
}

bool PlacingObjectData::firstPointTaken() const {
  if (arrayOfPoints.empty()) return false;
  Transform* p = arrayOfPoints.front().get();
  return p && p->childCount() > 0;
}

void PlacingObjectData::onEnable() {
  // Must come before the firstPointTaken check below, which looks at the first entry. The rebuilt
  // list replaces one set in the data.
  if (isAutoGet) {
    arrayOfPoints.clear();
    for (Transform* child : transform().children()) arrayOfPoints.push_back(child);
  }
  if (!isManualMode)
    if (Sprite* ref = objectForReference_SP.get()) sortingOrderOfPlacingObject = ref->sortingOrder + 1;
  if (UseAnimattorOfParent && firstPointTaken()) {
    log::info("here");
    ForOnceTimeCalling = false;
    if (AnimationPlayer* owner = MyParent.get()) {
      // While this flag is false, ItemMover::OnTouchBegin does not switch the owner to its first
      // clip when it is picked up.
      if (Interactable* ownerItem = owner->object().getComponent<Interactable>())
        ownerItem->isAllowToChangeAnimation = false;
      owner->play(clipToPlay.name);
    }
  }
}

void PlacingObjectData::onStart() {
  myCollider2D = object().getComponent<Collider>();
  if (Collider* c = myCollider2D.get()) c->isTrigger = true;
  // A hand that starts out holding something keeps its holding pose until emptied, and then
  // must still go back to idle: only an empty or unwatched first point counts as idle here.
  ForOnceTimeCalling = !(UseAnimattorOfParent && firstPointTaken());
  if (isLoopType) {
    AudioSource& s = object().addComponent<AudioSource>();
    s.playOnAwake = false;
    s.loop = true;
    s.volume = ClipVolume;
    myAudioSource = &s;
  }
}

void PlacingObjectData::update() {
  if (!UseAnimattorOfParent || ForOnceTimeCalling || firstPointTaken()) return;
  log::info("Calling From Placing Area");
  // Set before the owner checks, so a missing MyParent does not repeat this on every update.
  // Interactable::playAreaClip clears it again when the next object is placed.
  ForOnceTimeCalling = true;
  AnimationPlayer* owner = MyParent.get();
  if (!owner) return;
  Interactable* ownerItem = owner->object().getComponent<Interactable>();
  if (ownerItem) ownerItem->isAllowToChangeAnimation = true;
  const std::string idle = owner->idleState();
  if (!idle.empty()) owner->play(idle);
  if (ownerItem) ownerItem->onAnimationNameSet(idle);
}

}  // namespace playhouse
