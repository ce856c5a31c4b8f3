/*
 * Polls the pointer in update, turns a press into a world point and tests it against the goods
 * first and the order button second. The button's collider carries the state: it is enabled by a
 * choice and disabled by the order, so each order needs a new choice. An order starts dispense,
 * which works the flap and makes the copy while update goes on running. selectedItem links the
 * two, and it indexes the goods and the templates alike.
 */
#include "props/vending_machine.h"

#include "audio/sounds.h"
#include "platform/core/codec.h"
#include "platform/input/input.h"
#include "platform/tween/tween.h"
#include "play/play.h"
#include "props/props_services.h"

namespace playhouse {

using namespace ph;

void VendingMachine::reflect(ClassBuilder<VendingMachine>& c) {
  c.field("ItemsInMachine", &VendingMachine::ItemsInMachine)
      .field("ObjectsToGenerate", &VendingMachine::ObjectsToGenerate)
      .field("ButtonToGenerate", &VendingMachine::ButtonToGenerate)
      .field("instantiationPosition", &VendingMachine::instantiationPosition)
      .field("Close", &VendingMachine::Close)
      .field("Open", &VendingMachine::Open)
      .field("selectedItem", &VendingMachine::selectedItem);
  c.validate([](const VendingMachine& v, std::vector<std::string>& problems) {
    // Goods and templates are paired by index only, so the lists need equal lengths.
    if (v.ObjectsToGenerate.size() != v.ItemsInMachine.size())
      problems.push_back("ObjectsToGenerate: holds " + std::to_string(v.ObjectsToGenerate.size()) + " templates for " +
                         std::to_string(v.ItemsInMachine.size()) + " goods; one a good is needed");
    if (v.ButtonToGenerate && !v.ButtonToGenerate->getComponent<BoxCollider>())
      problems.push_back("ButtonToGenerate: the order button needs a BoxCollider");
  });
}

namespace {
void clickSound() {
  if (SoundManager* s = SoundManager::instance.get()) s->PlayEffect(s->buttonClick);
}
}  // namespace

Collider* VendingMachine::buttonCollider() const {
  SceneObject* b = ButtonToGenerate.get();
  return b ? b->getComponent<BoxCollider>() : nullptr;
}

void VendingMachine::onStart() {
  myCamera = Camera::main();
  if (SceneObject* o = Open.get()) o->setActive(false);
  if (SceneObject* c = Close.get()) c->setActive(true);
  // selectedItem starts at 0, so an enabled button would hand out the first good before anything
  // was chosen.
  if (Collider* b = buttonCollider()) b->setEnabled(false);
}

void VendingMachine::update() {
  if (input::pointerDown()) {
    const glm::vec2 s = input::pointerPosition();
    Camera* cam = myCamera.get() ? myCamera.get() : Camera::main();
    glm::vec3 p = cam ? cam->screenToWorld({s.x, s.y, 0.0f}) : glm::vec3(s, 0.0f);
    p.z = 0;
    for (std::size_t i = 0; i < ItemsInMachine.size(); ++i) {
      Collider* good = ItemsInMachine[i].get();
      if (!good || !good->bounds().contains(glm::vec2(p))) continue;
      // Leaves the whole update, so a press on a good under a raised UI or mini game neither
      // chooses nor reaches the button test.
      if (props::uiOrMiniGame()) return;
      props::setCameraStop(true);
      // The loop goes on after a hit, so where goods overlap the last one wins: a point inside
      // goods 1 and 2 leaves selectedItem at 2.
      selectedItem = int(i);
      clickSound();
      if (Collider* b = buttonCollider()) b->setEnabled(true);
      if (Sprite* sprite = ButtonToGenerate ? ButtonToGenerate->getComponent<Sprite>() : nullptr) {
        // One blink at a time: an endless blink left behind by an earlier choice would never end.
        tween::kill(*sprite);
        tween::color(*sprite, {1.0f, 0.0f, 0.0f, 1.0f}, 1.0f).setLoops(-1, LoopType::Restart);
      }
    }
    Collider* b = buttonCollider();
    if (b && b->enabled() && b->bounds().contains(glm::vec2(p))) {
      b->setEnabled(false);
      if (Sprite* sprite = ButtonToGenerate->getComponent<Sprite>()) {
        // The blink has to end before the colour is reset, or the running tween would paint over
        // the white.
        tween::kill(*sprite);
        sprite->color = {1.0f, 1.0f, 1.0f, 1.0f};
      }
      clickSound();
      startRoutine(dispense());
    }
  }
  if (input::pointerUp() && !props::uiOrMiniGame()) props::setCameraStop(false);
}

Routine VendingMachine::dispense() {
  if (SceneObject* o = Open.get()) o->setActive(true);
  if (SceneObject* c = Close.get()) c->setActive(false);
  co_await wait::seconds(0.5);
  // Goods may outnumber templates; a choice without a template drops nothing, and the flap still
  // goes through its full cycle.
  if (selectedItem >= 0 && std::size_t(selectedItem) < ObjectsToGenerate.size()) {
    // Without a set position the copy appears at the machine itself.
    const glm::vec3 at = instantiationPosition ? instantiationPosition->position() : transform().position();
    if (SceneObject* copy = Engine::get().instantiate(ObjectsToGenerate[std::size_t(selectedItem)], at)) {
      // This is the identity rotation, w first, so the copy stands upright whatever turn its
      // template has.
      copy->transform().setRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
      if (auto* it = copy->getComponent<Interactable>()) it->InteractedWith();
    }
  }
  // The flap closes even when the copy could not be made or is no play object.
  co_await wait::seconds(1.0);
  // The flap has been open for 1.5 s by now: 0.5 s before the copy appears and 1 s after.
  if (SceneObject* o = Open.get()) o->setActive(false);
  if (SceneObject* c = Close.get()) c->setActive(true);
}

}  // namespace playhouse
