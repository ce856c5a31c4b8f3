// The drop decision and the ground search of a play object.
#include <algorithm>
#include <cmath>

#include "play/interactable.h"
#include "play/item_mover.h"
#include "play/placing_object_data.h"
#include "play/play_services.h"

namespace playhouse {

using namespace ph;

namespace {

constexpr float kDropRadius = 0.1f;
constexpr float kPlaceSeconds = 0.25f;
constexpr float kFallSeconds = 0.5f;

// An area that takes part in a drop: a placing area that is enabled as a behaviour.
PlacingObjectData* enabledArea(Collider& c) {
  auto* area = c.object().getComponent<PlacingObjectData>();
  return area && area->enabled() ? area : nullptr;
}

// Objects whose flight back is under way right now.
std::vector<const Interactable*> flyingBack;

// A drop that found nowhere to land sends the object back to its start. When its start spot is
// taken, ResetMe drops it again from there; if that drop finds nowhere either, a second flight back
// would start the same drop again without end. It stays at its start then, as a free object.
void flyBack(Interactable& it) {
  if (std::find(flyingBack.begin(), flyingBack.end(), &it) != flyingBack.end()) {
    it.ChangeMySortingOrderAccordingToWorld();
    ItemMover::stop = false;
    return;
  }
  flyingBack.push_back(&it);
  it.ResetMe();
  flyingBack.erase(std::find(flyingBack.begin(), flyingBack.end(), &it));
}

}  // namespace

void Interactable::InteractedWith() {
  const glm::vec3 p = transform().position();

  Ref<Collider> groundHit;
  for (Collider* hit : physicsOverlapCircle(glm::vec2(p), kDropRadius)) {
    PlacingObjectData* area = enabledArea(*hit);
    if (!area) {
      if (hit->object().compareTag("Ground")) groundHit = hit;
      continue;
    }
    if (tryArea(*hit, *area, false)) return;
  }

  if (!isCheckDownwards) {
    DetectNearestGround(false);
    return;
  }

  if (Collider* ground = groundHit.get()) {
    enableInnerAreas();
    transform().setParent(ground->transform().parent(), true);
    ChangeMySortingOrderAccordingToWorld();
    ItemMover::stop = false;
    return;
  }

  Ref<Collider> below;
  for (Collider* hit : physicsRaycastAll(glm::vec2(p), glm::vec2(0.0f, -1.0f))) {
    if (PlacingObjectData* area = enabledArea(*hit)) {
      if (tryArea(*hit, *area, true)) return;
      continue;
    }
    if (hit->object().compareTag("Ground")) {
      enableInnerAreas();
      below = hit;
    }
  }
  Collider* ground = below.get();
  if (!ground) {
    flyBack(*this);
    return;
  }
  transform().setParent(ground->transform().parent(), true);
  DetectNearestGround(false);
}

bool Interactable::tryArea(Collider& hit, PlacingObjectData& area, bool fromAbove) {
  for (std::size_t i = 0; i < arrayOfAreasToCollideWith.size(); ++i) {
    if (arrayOfAreasToCollideWith[i].get() != &hit) continue;
    if (area.arrayOfPoints.empty()) {
      if (fromAbove)
        placeIntoAreaFromAbove(area);
      else
        placeIntoArea(area);
      return true;
    }
    ItemMover::stop = true;
    const int k = FindNearestAvailableChildPointInArea(int(i));
    if (k == -1) continue;
    if (fromAbove)
      placeOnPointFromAbove(area, k);
    else
      placeOnPoint(area, k);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- placements

void Interactable::placeIntoArea(PlacingObjectData& area) {
  transform().setParent(&area.transform(), true);
  transform().setLocalScale(originalScale);
  ChildOfPAO = true;
  enableInnerAreas();
  ChangeMySortingOrderAccordingToPlace(area.getSortingOrderToPlace(), "Default");
  if (!animationToTrigger.empty()) playState(object(), animationToTrigger.name);
  ItemMover::stop = false;
  lastInteractedWithObject = &area.object();
}

// The start of both placements on a point: the placed sound, the point as parent, the object's
// own scale and turn, and its sorting unless the area sorts once the object has arrived.
void Interactable::attachToPoint(PlacingObjectData& area, Transform& point) {
  PlayARandomPlaceOrItemSound(area.arrayOfObjectPlacedSounds, area.isLoopType, area.myAudioSource.get());
  transform().setParent(&point, true);
  ChildOfPAO = true;
  transform().setLocalScale(originalScale);
  transform().setLocalRotation(originalRotation);
  if (!area.SetMeAfterPlacing) ChangeMySortingOrderAccordingToPlace(area.getSortingOrderToPlace(), "Default");
  enableInnerAreas();
}

void Interactable::placeOnPoint(PlacingObjectData& area, int k) {
  Transform* point = area.arrayOfPoints[std::size_t(k)].get();
  if (!point) return;
  attachToPoint(area, *point);

  Ref<Interactable> self = this;
  Ref<PlacingObjectData> areaRef = &area;
  Ref<Transform> pointRef = point;
  // In the point's own space, so that a point that moves meanwhile (a hand on a swinging arm)
  // is still met; for a point that stands still the path is the same.
  tweenMoveLocal(transform(), glm::vec3(0.0f), kPlaceSeconds, [self, areaRef, pointRef] {
    Interactable* me = self.get();
    PlacingObjectData* a = areaRef.get();
    if (me && a && a->SetMeAfterPlacing)
      me->ChangeMySortingOrderAccordingToPlace(a->getSortingOrderToPlace(), "Default");
    if (a && pointRef) a->PlayObjectPlacedEvent(pointRef.get());
    ItemMover::stop = false;
  });

  if (!area.clipToPlay.empty()) {
    if (area.UseAnimattorOfParent) log::info("Playing my Clip");
    playAreaClip(area);
  } else if (!animationToTrigger.empty() && isAllowToChangeAnimation) {
    pauseTweens(transform());
    transform().setLocalPosition(glm::vec3(0.0f));
    // It has arrived at once, and the paused move never sorts it: sort it now.
    if (area.SetMeAfterPlacing) ChangeMySortingOrderAccordingToPlace(area.getSortingOrderToPlace(), "Default");
    playState(area.object(), animationToTrigger.name);
    if (Interactable* owner = area.object().getComponent<Interactable>()) owner->isAllowToChangeAnimation = false;
  }

  if (area.isTouchedObjectReset) {
    tweenScale(transform(), glm::vec3(0.0f), kPlaceSeconds, [self] {
      if (Interactable* me = self.get()) me->ResetMe();
    });
    return;
  }
  lastInteractedWithObject = &area.object();
}

void Interactable::placeIntoAreaFromAbove(PlacingObjectData& area) {
  transform().setParent(&area.transform(), true);
  transform().setLocalScale(originalScale);
  ChangeMySortingOrderAccordingToPlace(area.getSortingOrderToPlace(), "Default");
  enableInnerAreas();
  const glm::vec3 p = transform().position();
  Ref<Interactable> self = this;
  tweenMove(transform(), glm::vec3(p.x, area.transform().position().y, 0.0f), kFallSeconds, [self] {
    if (Interactable* me = self.get()) me->ChildOfPAO = true;
  });
  if (!animationToTrigger.empty()) playState(object(), animationToTrigger.name);
  ItemMover::stop = false;
  lastInteractedWithObject = &area.object();
}

void Interactable::placeOnPointFromAbove(PlacingObjectData& area, int k) {
  Transform* point = area.arrayOfPoints[std::size_t(k)].get();
  if (!point) return;
  attachToPoint(area, *point);

  Ref<Interactable> self = this;
  Ref<PlacingObjectData> areaRef = &area;
  Ref<Transform> pointRef = point;
  tweenMoveLocal(transform(), glm::vec3(0.0f), kPlaceSeconds, [self, areaRef, pointRef] {
    Interactable* me = self.get();
    PlacingObjectData* a = areaRef.get();
    if (me && a && a->SetMeAfterPlacing)
      me->ChangeMySortingOrderAccordingToPlace(a->getSortingOrderToPlace(), "Default");
    ItemMover::stop = false;
    if (a && pointRef) a->PlayObjectPlacedEvent(pointRef.get());
  });

  if (area.isTouchedObjectReset) {
    log::info("Check 2");
    tweenScale(transform(), glm::vec3(0.0f), kPlaceSeconds, [self] {
      if (Interactable* me = self.get()) me->ResetMe();
    });
  }
  if (!area.clipToPlay.empty()) playAreaClip(area);
  lastInteractedWithObject = &area.object();
}

void Interactable::playAreaClip(PlacingObjectData& area) {
  if (area.UseAnimattorOfParent) {
    if (AnimationPlayer* owner = area.MyParent.get()) {
      owner->play(area.clipToPlay.name);
      if (Interactable* ownerItem = owner->object().getComponent<Interactable>())
        ownerItem->isAllowToChangeAnimation = false;
    }
    area.ForOnceTimeCalling = false;
    return;
  }
  playState(object(), area.clipToPlay.name);
}

// ---------------------------------------------------------------- points and ground

int Interactable::FindNearestAvailableChildPointInArea(int Index) {
  if (Index < 0 || std::size_t(Index) >= arrayOfAreasToCollideWith.size()) return -1;
  Collider* c = arrayOfAreasToCollideWith[std::size_t(Index)].get();
  PlacingObjectData* area = c ? c->object().getComponent<PlacingObjectData>() : nullptr;
  if (!area || area->arrayOfPoints.empty()) return -1;

  const glm::vec3 me = transform().position();
  std::vector<float> value(area->arrayOfPoints.size(), 100.0f);
  std::vector<bool> taken(value.size(), true);  // a point that is gone counts as taken
  for (std::size_t i = 0; i < value.size(); ++i) {
    Transform* point = area->arrayOfPoints[i].get();
    if (!point) continue;
    if (point->childCount() == 0)
      value[i] = glm::distance(me, point->position());
    else if (transform().parent() == point)
      value[i] = -1.0f;
    taken[i] = point->childCount() > 0 && transform().parent() != point;
  }
  int result = value[0] == 100.0f ? -1 : 0;
  float best = value[0];
  for (std::size_t i = 1; i < value.size(); ++i) {
    // A taken point (100) would beat a free first point farther than that: it is never chosen.
    if (!taken[i] && value[i] < best) {
      best = value[i];
      result = int(i);
    }
  }
  return result;
}

Transform* Interactable::nearestGroundBelow(const glm::vec3& from) {
  Transform* chosen = nullptr;
  float best = 100.0f;
  for (Collider* hit : physicsRaycastAll(glm::vec2(from), glm::vec2(0.0f, -1.0f))) {
    if (!hit->object().compareTag("Ground")) continue;
    const float d = glm::distance(from, hit->transform().position());
    if (d < best) {
      best = d;
      chosen = &hit->transform();
    }
  }
  return chosen;
}

void Interactable::DetectNearestGround(bool onGround) {
  const glm::vec3 p = transform().position();
  if (onGround) {
    for (Collider* hit : physicsOverlapCircle(glm::vec2(p), kDropRadius))
      if (hit->object().compareTag("Ground")) {
        ChangeMySortingOrderAccordingToWorld();
        ItemMover::stop = false;
        return;
      }
    DetectNearestGround(false);
    return;
  }
  Transform* chosen = nearestGroundBelow(p);
  if (!chosen) {
    // Left as it is, the object would stay on the drag layer, where no finger can pick it again.
    flyBack(*this);
    return;
  }
  Ref<Interactable> self = this;
  tweenMoveY(transform(), chosen->position().y, kFallSeconds, [self] {
    ItemMover::stop = false;
    if (Interactable* me = self.get()) me->ChangeMySortingOrderAccordingToWorld();
  });
}

}  // namespace playhouse
