/*
 * Locks and frees play objects by writing their isAllowToDrag flag, and areas by switching their
 * colliders. The lock functions go through setItemsDraggable, which finds the placing area on the
 * collider's object and chooses the items to flag by the given Reach. No earlier state is stored,
 * so freeing makes each reached item draggable whatever its flag was before the lock.
 */
#include "props/area_lock.h"

#include <algorithm>

#include "input/input.h"
#include "play/play.h"

namespace playhouse::area_lock {

namespace {

constexpr float kPickRadius = 0.1f;  // the dragger's pick circle

void setOnPointItems(PlacingObjectData& area, bool allow) {
  const ph::Transform& t = area.transform();
  // Points are matched by their place among the area's children, not through the entries of
  // arrayOfPoints, so the smaller count keeps the index valid: with 3 points and 5 children, only
  // children 0 to 2 are looked at.
  const std::size_t n = std::min(area.arrayOfPoints.size(), t.childCount());
  for (std::size_t i = 0; i < n; ++i) {
    ph::Transform* point = t.child(i);
    if (!point || point->childCount() == 0) continue;
    if (auto* item = point->child(0)->object().getComponent<Interactable>()) item->isAllowToDrag = allow;
  }
}

}  // namespace

void setItemsDraggable(ph::Collider& collider, bool allow, Reach reach) {
  auto* area = collider.object().getComponent<PlacingObjectData>();
  if (!area) return;
  if (!area->arrayOfPoints.empty()) {
    setOnPointItems(*area, allow);
  } else if (reach == Reach::Everything) {
    // An area without points holds its objects as direct children; inactive ones are reached too.
    for (ph::Transform* child : area->transform().children())
      if (auto* item = child->object().getComponent<Interactable>()) item->isAllowToDrag = allow;
  }
  if (reach == Reach::Everything)
    for (Interactable* item : area->object().getComponentsInChildren<Interactable>(false)) item->isAllowToDrag = allow;
}

void setAreasLocked(const std::vector<ph::Ref<ph::Collider>>& areas, bool locked, Reach reach) {
  for (const auto& ref : areas)
    if (ph::Collider* c = ref.get()) setItemsDraggable(*c, !locked, reach);
  for (const auto& ref : areas)
    if (ph::Collider* c = ref.get()) c->setEnabled(!locked);
}

bool touchPicksPlayObject(glm::vec2 p) {
  // An item already selected means the dragger got to the touch first; the checks below foresee
  // its pick when it has not.
  if (ItemMover::selectedItem) return true;
  const ItemMover* mover = ItemMover::instance.get();
  const GameManager& gm = GameManager::Instance();
  if (!mover || !mover->isActiveAndEnabled() || ItemMover::stop || gm.ForUI || gm.ForMiniGame) return false;
  for (ph::Collider* hit : ph::physics::overlapCircle(p, kPickRadius, mover->interactableLayer))
    if (const auto* item = hit->object().getComponent<Interactable>(); item && item->isAllowToDrag) return true;
  return false;
}

void keepItemsLocked(const std::vector<ph::Ref<ph::Collider>>& areas, Reach reach) {
  for (const auto& ref : areas)
    if (ph::Collider* c = ref.get()) setItemsDraggable(*c, false, reach);
}

}  // namespace playhouse::area_lock
