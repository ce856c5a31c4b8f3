/*
 * Hands out pool objects in order, one a press, with currentIndexToActive remembering the next.
 * onStart first makes the pool undraggable; a press then detaches, activates and frees the chosen
 * object before dropping it or passing it to the ItemMover. Past the end of the pool, the index
 * returns to the start or one of the generator's own children goes out instead.
 */
#include "props/object_generator.h"

#include "platform/core/codec.h"
#include "platform/input/input.h"
#include "play/play.h"
#include "props/props_services.h"

namespace playhouse {

using namespace ph;

void ObjectGenerator::reflect(ClassBuilder<ObjectGenerator>& c) {
  c.field("arrayOfObjectsHolding", &ObjectGenerator::arrayOfObjectsHolding)
      .field("isObjectToHideAutoAtStart", &ObjectGenerator::isObjectToHideAutoAtStart)
      .field("currentIndexToActive", &ObjectGenerator::currentIndexToActive)
      .field("instantiationPoint", &ObjectGenerator::instantiationPoint)
      .field("isGenerateInfinite", &ObjectGenerator::isGenerateInfinite)
      .field("isObjectPickWhenClick", &ObjectGenerator::isObjectPickWhenClick)
      .field("tappingSound", &ObjectGenerator::tappingSound);
  c.validate([](const ObjectGenerator& g, std::vector<std::string>& problems) {
    if (!g.object().getComponent<Collider>()) problems.push_back("a generator needs a collider to be tapped on");
  });
}

void ObjectGenerator::onStart() {
  for (auto& r : arrayOfObjectsHolding) {
    SceneObject* o = r.get();
    if (!o) continue;
    if (auto* it = o->getComponent<Interactable>()) it->isAllowToDrag = false;
    if (isObjectToHideAutoAtStart) o->setActive(false);
  }
}

namespace {
glm::vec3 pointAt(const Ref<Transform>& t, const SceneObject& fallback) {
  return t ? t->position() : fallback.transform().position();
}
}  // namespace

void ObjectGenerator::onPointerDown() {
  if (props::uiRaised() || props::dragging()) return;
  props::setCameraStop(true);
  props::playEffect(tappingSound);

  int i = currentIndexToActive;
  if (i < 0 || std::size_t(i) >= arrayOfObjectsHolding.size()) {
    if (!isGenerateInfinite) {
      // Detaching a child moves the later ones down, so index 1 gives a new child each time: with
      // children A, B and C, two presses hand out B and then C, and A stays.
      Transform* extra = transform().child(1);
      if (!extra) return;
      SceneObject& o = extra->object();
      o.setActive(true);
      o.transform().setPosition(pointAt(instantiationPoint, object()));
      // Out of the generator before it lands: landing may put it on an area's point.
      o.transform().setParent(nullptr, true);
      if (auto* it = o.getComponent<Interactable>()) {
        it->isAllowToDrag = true;
        it->InteractedWith();
      }
      return;
    }
    // The same objects go round again, not copies: in a pool of three the index stands at 3 after
    // the third, and the fourth press brings back the first.
    i = currentIndexToActive = 0;
  }
  // An empty pool that repeats gets here with index 0, so it must stop before the lookup.
  if (arrayOfObjectsHolding.empty()) return;
  SceneObject* o = arrayOfObjectsHolding[std::size_t(i)].get();
  if (!o) {
    // An empty entry uses up this press, but the index moves on so the next press reaches the
    // following object.
    currentIndexToActive = i + 1;
    return;
  }
  o->transform().setParent(nullptr, true);
  o->setActive(true);
  auto* it = o->getComponent<Interactable>();
  if (!it) return;
  it->isAllowToDrag = true;
  if (isObjectPickWhenClick) {
    const glm::vec2 s = input::pointerPosition();
    o->transform().setPosition(props::screenToWorld({s.x, s.y, 0.0f}));
    // By now the object is active, draggable and under the pointer, so the touch that produced it
    // can also drag it.
    if (ItemMover* mover = ItemMover::instance.get()) mover->OnTouchBegin({s.x, s.y, 0.0f});
  } else {
    o->transform().setPosition(pointAt(instantiationPoint, object()));
    it->InteractedWith();
  }
  currentIndexToActive = i + 1;
}

void ObjectGenerator::onPointerUp() {
  if (!props::uiRaised()) props::setCameraStop(false);
}

}  // namespace playhouse
