/*
 * Stretches a thread from a fixed point to a moving one and handles the object's own drops. Each
 * enabling builds a fresh thread from the template, and followEnd then moves its last point twice
 * a frame. A drop runs InteractedWith, which either places the object through settleOn or sends it
 * back through ResetAttacherObject. Both paths restore the scale, set the sorting and switch the
 * inner areas on again.
 */
#include "props/attacher_objects.h"

#include "platform/core/codec.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/tween/tween.h"
#include "play/placing_object_data.h"
#include "props/thread_renderer.h"

namespace playhouse {

using namespace ph;

namespace {
constexpr float kSlideSeconds = 0.25f;
}

void AttacherObjects::reflect(ClassBuilder<AttacherObjects>& c) {
  c.field("startingStaticPoint", &AttacherObjects::startingStaticPoint)
      .field("endingMovingPoint", &AttacherObjects::endingMovingPoint)
      .field("ThreadPrefab", &AttacherObjects::ThreadPrefab)
      .field("threadMaterial", &AttacherObjects::threadMaterial)
      .field("threadColor", &AttacherObjects::threadColor)
      .field("threadWidth", &AttacherObjects::threadWidth)
      .field("threadUsing", &AttacherObjects::threadUsing)
      .field("endPoint", &AttacherObjects::endPoint)
      .field("initialPosition", &AttacherObjects::initialPosition)
      .step("ResetAttacherObject", &AttacherObjects::ResetAttacherObject);
  c.validate([](const AttacherObjects& a, std::vector<std::string>& problems) {
    if (a.ThreadPrefab.empty()) problems.push_back("ThreadPrefab: a thread attacher needs a thread template");
    if (!a.startingStaticPoint) problems.push_back("startingStaticPoint: the thread needs a fixed end");
    if (!a.endingMovingPoint) problems.push_back("endingMovingPoint: the thread needs a point to follow");
    if (a.threadWidth < 0) problems.push_back("threadWidth: must not be negative");
  });
}

// ---------------------------------------------------------------- the thread

void AttacherObjects::onEnable() {
  // A thread left by an earlier enabling would hang frozen where the object last was.
  if (SceneObject* old = threadObject_.get()) Engine::get().destroy(*old);
  // Cleared before makeThread, which can return early; followEnd then finds no end point and does
  // nothing.
  threadObject_.reset();
  threadUsing.reset();
  endPoint.reset();
  makeThread();
}

void AttacherObjects::onDisable() {
  if (SceneObject* t = threadObject_.get()) t->setActive(false);
}

void AttacherObjects::makeThread() {
  if (ThreadPrefab.empty()) return;
  SceneObject* copy = Engine::get().instantiate(ThreadPrefab);
  if (!copy) return;
  copy->setActive(true);
  // Recorded before the ThreadRenderer check, so that a copy without one is still hidden on
  // disabling and destroyed at the next enabling.
  threadObject_ = copy;
  ThreadRenderer* thread = copy->getComponent<ThreadRenderer>();
  if (!thread) {
    log::warning("AttacherObjects: the thread template of \"" + object().name() + "\" has no ThreadRenderer");
    return;
  }
  threadUsing = thread;
  if (LineDrawer* line = copy->getComponent<LineDrawer>()) {
    if (!threadMaterial.empty()) line->material = threadMaterial;
    line->setColors(threadColor, threadColor);  // solid and opaque along the whole line
    // Alpha is forced to 1 because threadColor defaults to fully transparent, which would hide the
    // line when only its RGB is set.
    line->color.a = line->endColor.a = 1.0f;
    line->setWidths(threadWidth, threadWidth);
  }
  if (Transform* first = thread->firstPoint())
    if (Transform* fixed = startingStaticPoint.get()) first->setPosition(fixed->position());
  endPoint = thread->lastPoint();
}

void AttacherObjects::onStart() {
  Interactable::onStart();
  // Home is a local position, so it has meaning only under the first parent; ResetAttacherObject
  // restores that parent before sliding here.
  initialPosition = transform().localPosition();
}

void AttacherObjects::update() { followEnd(); }
void AttacherObjects::lateUpdate() { followEnd(); }

void AttacherObjects::followEnd() {
  Transform* end = endPoint.get();
  Transform* moving = endingMovingPoint.get();
  if (end && moving) end->setPosition(moving->position());
}

// ---------------------------------------------------------------- dropping

void AttacherObjects::settleOn(PlacingObjectData& area, Transform& parent) {
  PlayARandomPlaceOrItemSound(area.arrayOfObjectPlacedSounds, area.isLoopType, area.myAudioSource.get());
  transform().setParent(&parent, true);
  transform().setLocalScale(originalScale);
  ChangeMySortingOrderAccordingToPlace(area.getSortingOrderToPlace(), "Default");
  // The dragger switched off the areas this object carries.
  enableInnerAreas();
}

void AttacherObjects::InteractedWith() {
  const glm::vec3 p = transform().position();
  const Sprite* own = object().getComponent<Sprite>();
  // A quarter of the sprite's width becomes the search radius: a sprite 2 units wide looks within
  // 0.5 of its position. Without a sprite the radius is 0.
  const float width = own ? own->bounds().size().x : 0.0f;
  for (Collider* c : physics::overlapCircle(glm::vec2(p), width * 0.25f)) {
    PlacingObjectData* area = c->object().getComponent<PlacingObjectData>();
    if (!area) continue;
    // FindNearestAvailableChildPointInArea takes an index into the allowed list, not a collider,
    // hence this search for j; an area outside the list is passed over.
    for (std::size_t j = 0; j < arrayOfAreasToCollideWith.size(); ++j) {
      if (arrayOfAreasToCollideWith[j].get() != c) continue;
      log::info("Object is dragged inside an area");
      if (area->arrayOfPoints.empty()) {
        settleOn(*area, area->transform());
        return;
      }
      const int k = FindNearestAvailableChildPointInArea(int(j));
      // No free point here: the search goes on with the remaining entries and colliders, and the
      // object goes home only when none of them fits.
      if (k < 0) continue;
      Transform* point = area->arrayOfPoints[std::size_t(k)].get();
      if (!point) continue;
      settleOn(*area, *point);
      Ref<AttacherObjects> self = this;
      tween::move(transform(), point->position(), kSlideSeconds).onComplete([self] {
        // Set only once the slide has ended; a reset before that kills the tween, and this step
        // with it.
        if (AttacherObjects* me = self.get()) me->ChildOfPAO = true;
      });
      return;
    }
  }
  ResetAttacherObject();
}

void AttacherObjects::ResetAttacherObject() {
  ChangeMySortingOrderAccordingToPlace(initSortingOrder, "Default");
  // A slide still under way (onto a point) would fight the one home.
  tween::kill(transform());
  transform().setParent(initParent.get(), true);
  transform().setLocalScale(originalScale);
  transform().setLocalRotation(originalRotation);
  enableInnerAreas();
  tween::localMove(transform(), initialPosition, kSlideSeconds);
}

}  // namespace playhouse
