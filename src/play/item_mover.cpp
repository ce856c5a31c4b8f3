#include "play/item_mover.h"

#include <algorithm>

#include "input/input.h"
#include "platform/core/codec.h"
#include "platform/core/statics.h"
#include "play/interactable.h"
#include "play/placing_object_data.h"
#include "play/play_services.h"

namespace playhouse {

using namespace ph;

Ref<ItemMover> ItemMover::instance;
Ref<SceneObject> ItemMover::selectedItem;
glm::vec3 ItemMover::previousPosition{0.0f};
bool ItemMover::stop = false;

void ItemMover::reflect(ClassBuilder<ItemMover>& c) {
  c.field("interactableLayer", &ItemMover::interactableLayer)
      .field("isScalingEffectUse", &ItemMover::isScalingEffectUse)
      .field("TopYLimit", &ItemMover::TopYLimit)
      .field("BottomYLimit", &ItemMover::BottomYLimit)
      .field("minScaling", &ItemMover::minScaling)
      .field("maxScaling", &ItemMover::maxScaling)
      .field("character_maxScaling", &ItemMover::character_maxScaling)
      .field("character_minScaling", &ItemMover::character_minScaling)
      .field("location", &ItemMover::location)
      .field("offset", &ItemMover::offset)
      .field("curScreenPoint", &ItemMover::curScreenPoint)
      .field("curPosition", &ItemMover::curPosition)
      .field("screenMaxHeight", &ItemMover::screenMaxHeight);
  c.validate([](const ItemMover& m, std::vector<std::string>& problems) {
    if (m.BottomYLimit == 0.0f) problems.push_back("BottomYLimit: 0 leaves the height scaling no band to scale over");
  });
}

void registerItemMoverStatics() {
  Statics::add("ItemMover.stop", &ItemMover::stop);
  Statics::add("ItemMover.selectedItem", &ItemMover::selectedItem);
  Statics::add("ItemMover.previousPosition", &ItemMover::previousPosition);
}

void ItemMover::onCreate() { instance = this; }

void ItemMover::onStart() {
  myCamera = Camera::main();
  screenMaxHeight = sceneMaxHeightFromCenter();
}

void ItemMover::onEnable() {
  MainScript::OnMouseDown.add(this, &ItemMover::OnTouchBegin);
  MainScript::OnMouseMoved.add(this, &ItemMover::OnTouchMoved);
  MainScript::OnMouseEnded.add(this, &ItemMover::OnTouchEnded);
}

void ItemMover::onDisable() {
  MainScript::OnMouseDown.remove(this, &ItemMover::OnTouchBegin);
  MainScript::OnMouseMoved.remove(this, &ItemMover::OnTouchMoved);
  MainScript::OnMouseEnded.remove(this, &ItemMover::OnTouchEnded);
}

// The dragger goes with its scene. A press held while the scene was left can no longer end in
// it, so the flags that press raised are cleared here, not by the next room's first touch.
void ItemMover::onDestroy() {
  stop = false;
  setCameraStop(false);
}

glm::vec3 ItemMover::toWorld(glm::vec3 screen) const {
  if (Camera* cam = myCamera.get()) return cam->screenToWorld(screen);
  return screenToWorld(screen);
}

void ItemMover::OnTouchBegin(glm::vec3 screenPosition) {
  if (uiOrMiniGameHoldsTouch() || selectedItem) return;
  location = toWorld(screenPosition);
  location.z = 0;
  if (stop) return;

  const auto hits = physicsOverlapCircle(glm::vec2(location), 0.1f, interactableLayer);
  if (hits.empty()) return;

  int bestLayer = 0;
  int bestOrder = -100;
  Interactable* chosen = nullptr;
  for (Collider* hit : hits) {
    Interactable* it = hit->object().getComponent<Interactable>();
    if (!it || !it->isAllowToDrag) continue;
    const int layer = it->returnSortingLayer();
    if (layer > bestLayer) {
      chosen = it;
      bestLayer = layer;
      bestOrder = it->GetHighestSortingOrderTapping();
    } else if (layer == bestLayer) {
      const int order = it->GetHighestSortingOrderTapping();
      if (order > bestOrder) {
        chosen = it;
        bestOrder = order;
      }
    }
  }
  if (!chosen) return;

  SceneObject& o = chosen->object();
  const bool character = o.compareTag("Character");
  chosen->onChosenByDragger();
  if (!character && !chosen->tappingSound.empty()) playEffect(chosen->tappingSound);

  setCameraStop(true);
  stop = true;
  selectedItem = &o;
  // An object still on its way to a point goes with the finger, not on to the point.
  killTweens(o.transform());

  o.transform().setParent(nullptr, true);
  o.transform().setLocalScale(chosen->originalScale);
  o.transform().setLocalRotation(chosen->originalRotation);
  if (SceneObject* shown = chosen->ObjectToTurnOnTap.get()) shown->setActive(true);
  previousPosition = o.transform().position();
  chosen->StartAction();
  chosen->ChildOfPAO = false;
  chosen->onLiftedByDragger();

  for (Sprite* s : o.getComponentsInChildren<Sprite>(false)) s->sortingLayer = "Drag_Layer";
  offset = o.transform().position() - toWorld(pointerScreenPosition() * glm::vec3(1, 1, 0));
  for (PlacingObjectData* area : o.getComponentsInChildren<PlacingObjectData>(true))
    if (Collider* c = area->areaCollider()) c->setEnabled(false);
  if (chosen->isAllowToChangeAnimation) {
    const std::string idle = firstClip(o);
    if (!idle.empty()) playState(o, idle);
  }
  chosen->StopLoopSound();
}

float ItemMover::scaleAtHeight(float y, bool character) const {
  // The top limit cancels out of (TopYLimit + y - TopYLimit) / BottomYLimit; left in, a large one
  // would round the height away.
  // A bottom limit of 0 leaves no band to scale over (and 0 / 0 is not a number): the smallest scale.
  const float t = BottomYLimit != 0.0f ? std::clamp(y / BottomYLimit, 0.0f, 1.0f) : 0.0f;
  const float lo = character ? character_minScaling : minScaling;
  const float hi = character ? character_maxScaling : maxScaling;
  return lo + (hi - lo) * t;
}

void ItemMover::OnTouchMoved() {
  SceneObject* held = selectedItem.get();
  // Once let go, the object stays where the finger left it: a new finger moves it no more.
  if (!held || held == releasing.get()) return;
  const glm::vec3 pointer = pointerScreenPosition();
  curScreenPoint = glm::vec3(pointer.x, pointer.y, 0.0f);
  const glm::vec3 w = toWorld(curScreenPoint);
  curPosition = w + offset;
  Camera* cam = myCamera.get();
  const Transform* camT = cam ? &cam->transform() : mainCameraTransform();
  const float camY = camT ? camT->position().y : 0.0f;
  curPosition.y = std::clamp(curPosition.y, camY - screenMaxHeight, camY + screenMaxHeight);
  held->transform().setPosition(curPosition);
  if (isScalingEffectUse) ChangeMyScaleAccordingToWorld(held->transform());
}

void ItemMover::ChangeMyScaleAccordingToWorld(Transform& t) {
  const float s = scaleAtHeight(t.position().y, t.object().compareTag("Character"));
  t.setLocalScale(glm::vec3(s));
}

// Leaving the foreground cancels every touch, and a cancelled touch raises no touch ended: the
// held object is let go here, or it would stay on the drag layer and block every later pick.
void ItemMover::onAppPause(bool paused) {
  if (paused && selectedItem && selectedItem.get() != releasing.get()) OnTouchEnded();
}

void ItemMover::OnTouchEnded() {
  // A finger lifted while an earlier one's release is still waiting let go of nothing.
  Ref<SceneObject> letGo;
  if (SceneObject* held = selectedItem.get(); held && held != releasing.get()) letGo = held;
  if (letGo) releasing = letGo;
  startRoutine(release(letGo));
}

Routine ItemMover::release(Ref<SceneObject> letGo) {
  co_await wait::seconds(0.05);
  if (releasing == letGo) releasing.reset();
  SceneObject* held = selectedItem.get();
  // Picked after this finger lifted (its flags had cleared): that drag's own release ends it.
  if (held && held != letGo.get()) co_return;
  if (held) {
    Interactable* it = held->getComponent<Interactable>();
    selectedItem.reset();
    if (it) {
      it->EndAction();
      it->InteractedWith();
      if (SceneObject* shown = it->ObjectToTurnOnTap.get()) shown->setActive(false);
    }
  }
  setCameraStop(false);
  stop = false;
}

}  // namespace playhouse
