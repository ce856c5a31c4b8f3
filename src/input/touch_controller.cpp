/*
 * Turns the primary pointer into calls on one selected object's ActionHandler. A press picks the
 * object through a small circle query, and later frames reach that same object through
 * SelectedItem until the release clears it. IsStop is tested before the pointer is read, so
 * whatever happens while it is set goes unnoticed here.
 */
#include "input/touch_controller.h"

#include <algorithm>
#include <climits>
#include <string>

#include "input/action_handler.h"
#include "platform/core/codec.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui.h"

namespace playhouse {

ph::Ref<TouchController> TouchController::instance;
bool TouchController::IsStop = false;
std::vector<TouchLocation> TouchController::touches;

namespace {

constexpr float kPickRadius = 0.1f;  // world units around the pressed point

int highestOrder(ph::SceneObject& o) {
  int best = INT_MIN;  // an object without sprites never wins
  for (const ph::Sprite* s : o.getComponentsInChildren<ph::Sprite>(true)) best = std::max(best, s->sortingOrder);
  return best;
}

// Null covers three cases alike: nothing is selected, the object is gone, or it carries no
// ActionHandler.
ActionHandler* handler(const ph::Ref<ph::SceneObject>& o) {
  ph::SceneObject* obj = o.get();
  return obj ? obj->getComponent<ActionHandler>() : nullptr;
}

void call(const ActionHandler::Callback& cb) {
  if (cb) cb();
}

}  // namespace

void TouchController::reflect(ph::ClassBuilder<TouchController>&) {}

ph::SceneObject* TouchController::select(glm::vec2 point) {
  ph::SceneObject* chosen = nullptr;
  // Starting at 0 with a strict comparison shuts out orders of 0 and below. Hits of order -2, 3
  // and 3 give the first 3; a lone hit of order 0 gives null.
  int best = 0;
  for (ph::Collider* c : ph::physics::overlapCircle(point, kPickRadius)) {
    const int order = highestOrder(c->object());
    if (order > best) {
      best = order;
      chosen = &c->object();
    }
  }
  return chosen;
}

void TouchController::onCreate() { instance = this; }

void TouchController::onStart() {
  myCamera = ph::Camera::main();
  SelectedItem = nullptr;
  onTouchMove = false;
  // IsStop is static, so a value left set by an earlier scene would otherwise keep the new
  // controller deaf.
  IsStop = false;
  stop = false;
}

void TouchController::update() {
  if (IsStop) return;
  if (ph::input::pointerDown()) {
    if (ph::ui::pointerOverControl() || ph::ui::selected()) return;
    // The camera may have been replaced since the first frame (a scene's own camera comes later).
    if (!myCamera) myCamera = ph::Camera::main();
    ph::Camera* cam = myCamera.get();
    if (!cam) return;
    const glm::vec2 screen = ph::input::pointerPosition();
    const glm::vec3 world = cam->screenToWorld({screen.x, screen.y, 0.0f});
    SelectedItem = select(glm::vec2(world));
    ph::SceneObject* selected = SelectedItem.get();
    if (!selected) {
      ph::log::info("Nothing Selected ");
      return;
    }
    stop = true;
    onTouchMove = false;
    const std::string name = selected->name();  // the callback may rename or remove it
    if (ActionHandler* h = handler(SelectedItem)) call(h->OnMouseDown);
    ph::log::info("Object Selected " + name);
  } else if (ph::input::pointerHeld()) {
    // The selection is resolved again each frame, so an object removed during the hold simply gets
    // no more calls.
    if (ActionHandler* h = handler(SelectedItem))
      if (h->isDragable) call(h->OnMouseDrag);
  } else if (ph::input::pointerUp()) {
    if (SelectedItem) {
      if (ActionHandler* h = handler(SelectedItem)) call(h->OnMouseUp);
      SelectedItem = nullptr;
    }
    stop = false;
    onTouchMove = false;
  }
}

}  // namespace playhouse
