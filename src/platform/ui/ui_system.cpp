// The UI service: presses, selection and clicks in the input stage; registration and the "rect" key.
#include "platform/core/loader.h"
#include "platform/input/input.h"
#include "platform/ui/ui_internal.h"

namespace ph {

namespace {

// The live button a press on `hit` goes to: its own, else one of its ancestors'.
Button* buttonFor(SceneObject& hit) {
  // The search starts at the hit object and climbs, passing over buttons that are not live. A
  // press on an icon inside a button therefore reaches the nearest live button above it.
  for (SceneObject* o = &hit; o; o = o->parentObject())
    for (Button* b : o->getComponents<Button>())
      if (b->isActiveAndEnabled()) return b;
  return nullptr;
}

// Only the frontmost hit counts: a control lying over a button, and not part of it, keeps the
// press from reaching it.
Button* topButtonAt(const std::vector<UiNode>& nodes, glm::vec2 point) {
  const auto hits = hitsAt(nodes, point);
  return hits.empty() ? nullptr : buttonFor(*hits.front());
}

}  // namespace

UiSystem* UiSystem::current() { return Engine::hasInstance() ? Engine::get().system<UiSystem>() : nullptr; }

void UiSystem::input() {
  // One layout serves both press and release, so both are judged against the same rectangles.
  const auto nodes = UiLayoutAccess::layout(true);
  const glm::vec2 p = input::pointerPosition();
  if (input::pointerDown()) {
    const auto hits = hitsAt(nodes, p);
    pressed_.reset();
    if (hits.empty()) {
      selected_.reset();
    } else {
      Button* b = buttonFor(*hits.front());
      // A button that is not interactable still takes the selection, but is never stored as
      // pressed and so cannot click.
      selected_ = b ? &b->object() : hits.front();
      if (b && b->interactable) pressed_ = b;
    }
  }
  // Worked out anew on each call; the early return below leaves it false when no button is held.
  pressedInside_ = false;
  Button* b = pressed_.get();
  if (!b) return;
  // A press and release in the same frame both pass through here, so a very quick tap still
  // clicks.
  const bool inside = topButtonAt(nodes, p) == b;
  if (input::pointerUp()) {
    // Cleared before click(), so bound steps and listeners already find no pressed button.
    pressed_.reset();
    // A cancelled touch (the app left the foreground, the system took the gesture) is no click.
    if (inside && !input::pointerCanceled() && b->isActiveAndEnabled() && b->interactable) b->click();
  } else if (!input::pointerHeld()) {
    // Neither released nor held: the press is dropped without a click.
    pressed_.reset();
  } else {
    pressedInside_ = inside && b->interactable;
  }
}

void UiSystem::sceneUnloading() {
  selected_.reset();
  pressed_.reset();
  pressedInside_ = false;
}

// The reference stays when the object goes inactive, so the same object counts as selected again
// once it is reactivated.
SceneObject* UiSystem::selected() const {
  SceneObject* o = selected_.get();
  return o && o->activeInHierarchy() ? o : nullptr;
}

void UiSystem::setSelected(SceneObject* control) { selected_ = control; }

Button* UiSystem::pressedButton() const { return pressed_.get(); }

void UiSystem::dumpState(Json& root, const WriteContext& ctx) const {
  SceneObject* sel = selected();
  Button* pressed = pressed_.get();
  root["ui"] = {{"selected", sel ? Json(ctx.pathOf(*sel)) : Json(nullptr)},
                {"pressed", pressed ? Json(ctx.pathOf(pressed->object())) : Json(nullptr)}};
}

namespace ui {

bool pointerOverControl() { return !raycast(input::pointerPosition()).empty(); }

SceneObject* selected() {
  UiSystem* s = UiSystem::current();
  return s ? s->selected() : nullptr;
}

void setSelected(SceneObject* control) {
  if (UiSystem* s = UiSystem::current()) s->setSelected(control);
}

}  // namespace ui

namespace {

// Returns an empty text on success, else the problem. Keys read before a bad one keep their new
// values.
std::string readRect(SceneObject& o, const Json& v, ReadContext& ctx) {
  if (!v.is_object()) return "rect: expected {\"anchor\", \"pivot\", \"position\", \"size\"}, got " + describeJson(v);
  RectPlacement* rp = o.getComponent<RectPlacement>();
  if (!rp) rp = &o.addComponent<RectPlacement>();
  bool hasMax = false;
  for (const auto& [key, value] : v.items()) {
    glm::vec2* target = key == "anchor"      ? &rp->anchor
                        : key == "anchorMax" ? &rp->anchorMax
                        : key == "pivot"     ? &rp->pivot
                        : key == "position"  ? &rp->position
                        : key == "size"      ? &rp->size
                                             : nullptr;
    if (!target) return "rect: unknown key \"" + key + "\"";
    if (std::string e = Codec<glm::vec2>::read(*target, value, ctx); !e.empty()) return "rect." + key + ": " + e;
    hasMax = hasMax || key == "anchorMax";
  }
  // Done after the loop because "anchorMax" may come before or after "anchor". With only "anchor"
  // [0, 1] given, both become (0, 1) and the rectangle does not stretch.
  if (!hasMax) rp->anchorMax = rp->anchor;
  return {};
}

}  // namespace

void registerUiClasses() {
  registerClass<RectPlacement>();
  registerClass<Canvas>();
  registerClass<Image>();
  registerClass<Label>();
  registerClass<Button>();
  registerClass<ProgressBar>();
  registerObjectKey("rect", readRect);
}

}  // namespace ph
