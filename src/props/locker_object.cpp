/*
 * Switches a door between open and closed, by turning a transform or swapping pictures, and locks
 * or frees the contents to match. A touch from the hub is tested against the door's collider or
 * against boxes recorded in onCreate, then goes through setCurrentState, which stores the state
 * and runs the opening or closing. Closing locks the contents at once; opening frees them after a
 * short delay or when the turn completes. onStart forces the closed state whatever was set before.
 */
#include "props/locker_object.h"

#include "input/input.h"
#include "platform/core/codec.h"
#include "platform/tween/tween.h"
#include "play/play.h"
#include "props/area_lock.h"
#include "props/props_services.h"

namespace playhouse {

using namespace ph;

void LockerObject::reflect(ClassBuilder<LockerObject>& c) {
  c.field("currentState", &LockerObject::currentState)
      .field("arrayOfAreaUnderConsidration", &LockerObject::arrayOfAreaUnderConsidration)
      .field("isToHideAlsoWhenClosed", &LockerObject::isToHideAlsoWhenClosed)
      .field("isWorkingIndependently", &LockerObject::isWorkingIndependently)
      .field("isAngleBased", &LockerObject::isAngleBased)
      .field("rotationAngleY", &LockerObject::rotationAngleY)
      .field("defaultRotationY", &LockerObject::defaultRotationY)
      .field("stop", &LockerObject::stop)
      .field("OpenStateImage", &LockerObject::OpenStateImage)
      .field("CloseStateImage", &LockerObject::CloseStateImage)
      .field("isColliderBased", &LockerObject::isColliderBased)
      .field("openingSound", &LockerObject::openingSound)
      .field("closingSound", &LockerObject::closingSound)
      .field("isfirst", &LockerObject::isfirst)
      .step("OpenTheLocker", &LockerObject::OpenTheLocker)
      .step("CloseTheLocker", &LockerObject::CloseTheLocker)
      .step("LockObjects", &LockerObject::LockObjects)
      .step("UnlockObjects", &LockerObject::UnlockObjects);
  c.validate([](const LockerObject& l, std::vector<std::string>& problems) {
    if (l.isAngleBased && !l.object().getComponent<BoxCollider>())
      problems.push_back("isAngleBased: an angle-based locker needs a BoxCollider on its own object, its tap area");
    if (!l.isAngleBased && !l.CloseStateImage)
      problems.push_back("CloseStateImage: an image-based locker needs its closed picture");
  });
}

namespace {
// The box is flat at depth 0, which matches the touch point: props::screenToWorld returns depth 0
// as well.
Bounds toBounds(const ColliderBounds& b) {
  Bounds out;
  out.center = glm::vec3(b.center, 0.0f);
  out.extents = glm::vec3(b.extents, 0.0f);
  return out;
}

// The tap area of one picture: its collider's or its sprite's world box; empty without either.
Bounds pictureBounds(const SceneObject* picture, bool colliderBased) {
  if (!picture) return {};
  if (colliderBased) {
    if (auto* c = picture->getComponent<Collider>()) return toBounds(c->bounds());
    return {};
  }
  if (auto* s = picture->getComponent<Sprite>()) return s->bounds();
  return {};
}

bool colliderLive(const SceneObject* picture) {
  const Collider* c = picture ? picture->getComponent<Collider>() : nullptr;
  return c && c->isActiveAndEnabled();
}
}  // namespace

void LockerObject::onCreate() {
  openStateBound.assign(OpenStateImage.size(), Bounds{});
  if (isAngleBased) return;
  // Measured before onStart closes the locker and deactivates the open pictures. The boxes are not
  // taken again later, so they hold for pictures that stay where they were created.
  for (std::size_t i = 0; i < OpenStateImage.size(); ++i)
    openStateBound[i] = pictureBounds(OpenStateImage[i].get(), isColliderBased);
  closeStateBound = pictureBounds(CloseStateImage.get(), isColliderBased);
}

void LockerObject::onStart() {
  defaultRotationY = transform().eulerAngles().y;
  // The field is reflected and may arrive as true; clearing it keeps the closing below silent.
  isfirst = false;
  LockObjects();
  currentState = lockerState::close;
  CloseTheLocker();
}

void LockerObject::onEnable() {
  if (!isWorkingIndependently) return;
  MainScript::OnMouseDown.add(this, &LockerObject::OnTouchBegin);
  MainScript::OnMouseEnded.add(this, &LockerObject::OnTouchEnded);
}

// Unsubscribed whatever isWorkingIndependently says now: a locker changed since it subscribed
// must not stay on the hub's events once it is gone.
void LockerObject::onDisable() {
  MainScript::OnMouseDown.remove(this, &LockerObject::OnTouchBegin);
  MainScript::OnMouseEnded.remove(this, &LockerObject::OnTouchEnded);
}

void LockerObject::setCurrentState(lockerState s) {
  currentState = s;
  // There is no test for an unchanged state: setting the same one again repeats the sound and the
  // movement.
  if (s == lockerState::close)
    CloseTheLocker();
  else
    OpenTheLocker();
}

void LockerObject::OnTouchBegin(glm::vec3 screenPosition) {
  if (props::uiRaised() || props::dragging() || props::uiOrMiniGame()) return;
  const glm::vec3 p = props::screenToWorld(screenPosition);

  if (isAngleBased) {
    auto* box = object().getComponent<BoxCollider>();
    if (!box || !box->bounds().contains(glm::vec2(p))) return;
    // Comes before the busy test, so a press on a door that is still turning holds the camera too.
    props::setCameraStop(true);
    if (stop) return;
    // Raised before the turn begins and lowered by the completion callback in turnTo, so taps in
    // between leave the state alone.
    stop = true;
    setCurrentState(currentState == lockerState::open ? lockerState::close : lockerState::open);
    return;
  }

  // The state at the press decides: a tap that closes the locker does not open it again.
  if (currentState == lockerState::open) {
    for (std::size_t i = 0; i < openStateBound.size() && i < OpenStateImage.size(); ++i) {
      if (!openStateBound[i].contains(p)) continue;
      if (isColliderBased && !colliderLive(OpenStateImage[i].get())) return;
      props::setCameraStop(true);
      props::setPickStop(true);
      setCurrentState(lockerState::close);
    }
    return;
  }
  if (closeStateBound.contains(p) && (!isColliderBased || colliderLive(CloseStateImage.get()))) {
    log::info("jere");
    props::setCameraStop(true);
    props::setPickStop(true);
    setCurrentState(lockerState::open);
  }
}

// Clears both shared flags at the end of a touch, whether or not this locker set them; during UI
// or a mini game they stay as they are.
void LockerObject::OnTouchEnded() {
  if (props::uiOrMiniGame()) return;
  props::setCameraStop(false);
  props::setPickStop(false);
}

void LockerObject::turnTo(float angleY, bool unlockWhenDone) {
  Transform& t = transform();
  const glm::vec3 e = t.localEulerAngles();
  // A turn still running (the silent closing of the first frame) would fight this one.
  tween::kill(t);
  // The callback holds a reference instead of the raw pointer, because the locker may be gone by
  // the time the turn completes.
  Ref<LockerObject> self = this;
  tween::localRotate(t, {e.x, angleY, e.z}, 1.0f).onComplete([self, unlockWhenDone] {
    LockerObject* l = self.get();
    if (!l) return;
    if (unlockWhenDone) l->UnlockObjects();
    l->stop = false;
  });
}

// Moves the door without storing currentState. Code that needs the stored state to follow the door
// goes through setCurrentState, which does both.
void LockerObject::OpenTheLocker() {
  props::playEffect(openingSound);
  if (!isAngleBased) {
    if (SceneObject* closed = CloseStateImage.get()) closed->setActive(false);
    for (auto& o : OpenStateImage)
      if (SceneObject* open = o.get()) open->setActive(true);
    // The string is the name reflect registers for this step, so renaming the method means
    // changing both places.
    invoke("UnlockObjects", 0.1f);
    return;
  }
  turnTo(rotationAngleY, true);
}

void LockerObject::CloseTheLocker() {
  if (isfirst)
    props::playEffect(closingSound);
  else
    isfirst = true;
  // Locked before the door moves, so the contents cannot be taken out while it is closing.
  LockObjects();
  if (!isAngleBased) {
    for (auto& o : OpenStateImage)
      if (SceneObject* open = o.get()) open->setActive(false);
    if (SceneObject* closed = CloseStateImage.get()) closed->setActive(true);
    return;
  }
  turnTo(defaultRotationY, false);
}

void LockerObject::LockObjects() { setContents(false); }
void LockerObject::UnlockObjects() { setContents(true); }

void LockerObject::setContents(bool free) {
  // The lock is the opposite of free: passing false locks the areas and, when hiding is on,
  // deactivates their objects; passing true undoes both. Empty references are skipped when hiding.
  area_lock::setAreasLocked(arrayOfAreaUnderConsidration, !free, area_lock::Reach::Everything);
  if (isToHideAlsoWhenClosed)
    for (auto& ref : arrayOfAreaUnderConsidration)
      if (Collider* c = ref.get()) c->object().setActive(free);
}

}  // namespace playhouse
