/*
 * Turns taps into banknotes through a chain of tweens: press down, spring back, print, rise, slide
 * into the tray, become an Interactable. The collider is off from the tap until the chain ends, so
 * a second tap cannot start another print meanwhile. The completions hold Refs and test them
 * again, since the machine or the note may be gone by the time they run.
 */
#include "props/atm_machine.h"

#include "platform/core/codec.h"
#include "platform/physics/physics.h"
#include "platform/tween/tween.h"
#include "play/play.h"
#include "props/props_services.h"

namespace playhouse {

using namespace ph;

void atm_machine::reflect(ClassBuilder<atm_machine>& c) {
  c.field("bill", &atm_machine::bill)
      .field("count", &atm_machine::count)
      .field("hold_temp_bill", &atm_machine::hold_temp_bill)
      .field("store_temp", &atm_machine::store_temp)
      .field("point", &atm_machine::point)
      .field("smokeparticles", &atm_machine::smokeparticles);
  c.validate([](const atm_machine& a, std::vector<std::string>& problems) {
    if (a.bill.empty()) problems.push_back("bill: the cash machine needs its banknote template");
    if (!a.object().getComponent<Collider>()) problems.push_back("the cash machine needs a collider to be tapped on");
  });
}

void atm_machine::onStart() { count = -1; }

void atm_machine::setColliderEnabled(bool on) {
  if (auto* c = object().getComponent<Collider>()) c->setEnabled(on);
}

void atm_machine::onPointerDown() {
  // The count before this tap decides what the tap does, since print changes it only later. From
  // -1, three taps print and bring it to 0, 1 and 2; the fourth finds 2, removes a note and leaves
  // 1, so the fifth prints again.
  const int c = count;
  if (c <= 1) {
    props::playNumberedSound(64);
    Ref<atm_machine> self = this;
    tween::scaleY(transform(), 0.5f, 0.15f).onComplete([self] {
      if (atm_machine* m = self.get())
        tween::scaleY(m->transform(), 1.0f, 0.15f).onComplete([self] {
          if (atm_machine* m2 = self.get()) m2->print();
        });
    });
    setColliderEnabled(false);
  }
  if (c >= 2) {
    count = c - 1;
    if (SceneObject* note = Engine::get().find("bill(Clone)")) Engine::get().destroy(*note);
  }
}

void atm_machine::print() {
  count += 1;
  if (ParticleEffect* smoke = smokeparticles.get()) smoke->play();
  const glm::vec3 at = point ? point->position() : transform().position();
  SceneObject* note = Engine::get().instantiate(bill, at);
  if (!note) {
    // Without a note nothing would ever switch the machine on again.
    setColliderEnabled(true);
    return;
  }
  Ref<SceneObject> noteRef = note;
  Ref<atm_machine> self = this;
  tween::moveY(note->transform(), 2.656f, 0.2f).setEase(Ease::Linear).onComplete([noteRef, self] {
    SceneObject* n = noteRef.get();
    atm_machine* m = self.get();
    if (!n || !m) {
      // The note vanished on its way up, so the last step, which normally switches the collider
      // back on, will not run.
      if (m) m->setColliderEnabled(true);
      return;
    }
    if (auto* s = n->getComponent<Sprite>()) s->sortingOrder = 4;
    if (SceneObject* tray = m->hold_temp_bill.get()) n->transform().setParent(&tray->transform(), true);
    tween::localMoveY(n->transform(), 0.0f, 0.2f).setEase(Ease::Linear).onComplete([noteRef, self] {
      SceneObject* n2 = noteRef.get();
      // A note whose template already carries an Interactable does not get a second one.
      if (n2 && !n2->getComponent<Interactable>()) n2->addComponent<Interactable>();
      if (atm_machine* m2 = self.get()) m2->setColliderEnabled(true);
    });
  });
}

}  // namespace playhouse
