/*
 * Turns taps on a doorway into a gate that slides between two x positions, and holds or frees the
 * play objects behind it to match. A touch becomes a world point, is tested against the tap area
 * on show and leads to LockCell or UnlockCell. Both raise working, swap the tap areas and start a
 * slide whose end lowers working again. Locking takes hold before the gate moves, while freeing
 * waits until it has stopped; locked_ tells update whether to keep applying the lock.
 */
#include "props/cell_door_handler.h"

#include "audio/sounds.h"
#include "camera/camera.h"
#include "input/input.h"
#include "platform/audio/audio.h"
#include "platform/core/codec.h"
#include "platform/tween/tween.h"
#include "play/play.h"
#include "props/area_lock.h"
#include "props/props_services.h"

namespace playhouse {

namespace {

using props::playEffect;

void setActive(const ph::Ref<ph::SceneObject>& o, bool on) {
  if (ph::SceneObject* obj = o.get()) obj->setActive(on);
}

void setActive(const ph::Ref<ph::Collider>& c, bool on) {
  // Switches the collider's whole object, not just the collider, which is what activeInHierarchy
  // in tapAreaContains then sees.
  if (ph::Collider* col = c.get()) col->object().setActive(on);
}

// While this is true both touch handlers return early and leave the camera and item flags as they
// are.
bool touchHeldElsewhere() {
  const GameManager& gm = GameManager::Instance();
  return gm.ForUI || ItemMover::selectedItem || gm.ForMiniGame;
}

}  // namespace

void CellDoorHandler::reflect(ph::ClassBuilder<CellDoorHandler>& c) {
  c.field("OpenState", &CellDoorHandler::OpenState)
      .field("CloseState", &CellDoorHandler::CloseState)
      .field("AreaToEffect", &CellDoorHandler::AreaToEffect)
      .field("Gate", &CellDoorHandler::Gate)
      .field("GreenLight", &CellDoorHandler::GreenLight)
      .field("Redight", &CellDoorHandler::Redight)
      .field("isOpen", &CellDoorHandler::isOpen)
      .field("working", &CellDoorHandler::working)
      .field("OpenSound", &CellDoorHandler::OpenSound)
      .field("CloseSound", &CellDoorHandler::CloseSound)
      .field("isFirst", &CellDoorHandler::isFirst)
      .validate([](const CellDoorHandler& d, std::vector<std::string>& problems) {
        if (!d.OpenState) problems.push_back("OpenState: names no collider: the open gate has no tap area");
        if (!d.CloseState) problems.push_back("CloseState: names no collider: the shut gate has no tap area");
        // Compares the owning objects, not the colliders: two colliders on one object would still
        // be shown and hidden together.
        if (d.OpenState && d.CloseState && &d.OpenState->object() == &d.CloseState->object())
          problems.push_back("OpenState and CloseState must be two objects: one is shown while the other is hidden");
        if (!d.Gate) problems.push_back("Gate: names no object to slide");
        for (const auto& ref : d.AreaToEffect)
          if (!ref) problems.push_back("AreaToEffect: an entry names no collider");
        const std::pair<const char*, const std::string*> clips[] = {{"OpenSound", &d.OpenSound},
                                                                    {"CloseSound", &d.CloseSound}};
        for (const auto& [field, clip] : clips)
          if (!clip->empty())
            if (std::string why = ph::audio::checkClip(*clip); !why.empty())
              problems.push_back(std::string(field) + ": " + why);
      });
}

void CellDoorHandler::onEnable() {
  MainScript::OnMouseDown.add(this, &CellDoorHandler::OnTouchBegin);
  MainScript::OnMouseEnded.add(this, &CellDoorHandler::OnTouchEnded);
}

void CellDoorHandler::onDisable() {
  MainScript::OnMouseDown.remove(this, &CellDoorHandler::OnTouchBegin);
  MainScript::OnMouseEnded.remove(this, &CellDoorHandler::OnTouchEnded);
}

void CellDoorHandler::onStart() {
  myCamera = ph::Camera::main();
  // Overwrites what the scene holds for isFirst and working, so isOpen alone decides how the cell
  // starts. UnlockCell leaves isFirst untouched, so a cell that starts open is still silent at its
  // first tapped closing.
  isFirst = false;
  working = false;
  if (isOpen)
    UnlockCell();
  else
    LockCell();
}

void CellDoorHandler::update() {
  if (locked_) area_lock::keepItemsLocked(AreaToEffect, area_lock::Reach::PointItems);
}

bool CellDoorHandler::tapAreaContains(const ph::Ref<ph::Collider>& state, glm::vec2 p) const {
  // Only the tap area on show counts: the open and the shut gate usually cover the same doorway.
  const ph::Collider* c = state.get();
  return c && c->object().activeInHierarchy() && c->bounds().contains(p);
}

void CellDoorHandler::OnTouchBegin(glm::vec3 screenPosition) {
  if (touchHeldElsewhere()) return;
  ph::Camera* cam = myCamera ? myCamera.get() : ph::Camera::main();
  if (!cam) return;
  const glm::vec2 p(cam->screenToWorld(screenPosition));
  // A tap during a slide is dropped, so a second slide cannot start against the first.
  if (working || area_lock::touchPicksPlayObject(p)) return;
  // LockCell shows the other tap area at once, so the two tests must stay alternatives. As
  // separate ifs, one tap on a shared doorway would shut the gate and open it again in the same
  // call.
  if (tapAreaContains(OpenState, p)) {
    CameraController::stop = true;
    ItemMover::stop = true;
    LockCell();
  } else if (tapAreaContains(CloseState, p)) {
    CameraController::stop = true;
    ItemMover::stop = true;
    UnlockCell();
  }
}

void CellDoorHandler::OnTouchEnded() {
  if (touchHeldElsewhere()) return;
  // Runs for any touch that ends, also one that began away from the gate.
  CameraController::stop = false;
  ItemMover::stop = false;
}

void CellDoorHandler::LockCell() {
  working = true;
  setActive(CloseState, true);
  setActive(OpenState, false);
  area_lock::setAreasLocked(AreaToEffect, true, area_lock::Reach::PointItems);
  locked_ = true;
  setActive(GreenLight, false);
  if (isFirst)
    playEffect(CloseSound);
  else
    isFirst = true;
  // The slide may end after the door is gone, so its last step goes through a Ref and tests it
  // first.
  ph::Ref<CellDoorHandler> self(this);
  auto done = [self] {
    if (CellDoorHandler* d = self.get()) {
      d->working = false;
      setActive(d->Redight, true);
    }
  };
  // From open to shut the gate covers 1.55 - (-1.37) = 2.92 units in 0.5 s. Without a Gate the
  // last step runs at once; otherwise working would stay true and the door would ignore every
  // later tap.
  if (ph::Transform* gate = Gate.get())
    ph::tween::localMoveX(*gate, kShutX, kSlide).onComplete(done);
  else
    done();
}

void CellDoorHandler::UnlockCell() {
  working = true;
  setActive(OpenState, true);
  setActive(CloseState, false);
  setActive(Redight, false);
  playEffect(OpenSound);
  ph::Ref<CellDoorHandler> self(this);
  auto done = [self] {
    if (CellDoorHandler* d = self.get()) {
      area_lock::setAreasLocked(d->AreaToEffect, false, area_lock::Reach::PointItems);
      // Must fall together with the area lock: if it stayed true, the next update would lock the
      // items again.
      d->locked_ = false;
      setActive(d->GreenLight, true);
      d->working = false;
    }
  };
  if (ph::Transform* gate = Gate.get())
    ph::tween::localMoveX(*gate, kOpenX, kSlide).onComplete(done);
  else
    done();
}

}  // namespace playhouse
