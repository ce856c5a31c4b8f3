#pragma once
// Locking the placing areas behind a door: the lift's cabin, a cell, a locker. While locked, the
// areas' colliders are off (nothing can be dropped there) and the play objects they hold cannot be
// picked up; freeing them undoes both.
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/core.h"
#include "platform/physics/physics.h"

namespace playhouse::area_lock {

// How far a lock reaches into an area.
enum class Reach {
  PointItems,  // only the first child of each point (the area's first n children, n its points)
  Everything,  // those, the direct children of an area without points, and every active play object below it
};

// Sets isAllowToDrag on the play objects that the placing area on `area`'s object holds; a
// collider without a placing area is left alone.
void setItemsDraggable(ph::Collider& area, bool allow, Reach reach);
// The same for every collider of the list, then switches every collider of it on or off (placing
// area or not). Empty entries are skipped.
void setAreasLocked(const std::vector<ph::Ref<ph::Collider>>& areas, bool locked, Reach reach);
// Locks what has arrived on the areas since they were locked (an item put back onto its point
// by a reset, say) without touching the colliders. Meant for every frame while locked.
void keepItemsLocked(const std::vector<ph::Ref<ph::Collider>>& areas, Reach reach);

// The dragger has the first claim on a touch: true when a touch began at world point `p` picks
// up a play object, whether or not the dragger has heard the touch yet (the touch hub calls its
// listeners in the order they were enabled). A door leaves such a touch alone.
bool touchPicksPlayObject(glm::vec2 p);

}  // namespace playhouse::area_lock
