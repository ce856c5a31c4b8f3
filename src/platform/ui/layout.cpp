// Layout of the canvases and the UI ray cast.
#include <algorithm>
#include <cmath>

#include "platform/core/screen.h"
#include "platform/ui/ui_internal.h"

namespace ph {

// All four edges belong to the rectangle, so a point on the border shared by two neighbours is
// inside both.
bool UiRect::contains(glm::vec2 p) const {
  return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
}

namespace {

// A laid-out object's own space: its pivot at `origin` on the screen, `unit` screen pixels per
// reference pixel on each axis, and its rectangle relative to the pivot in reference pixels.
struct Frame {
  glm::vec2 origin{0.0f};
  glm::vec2 unit{1.0f};
  glm::vec2 rmin{0.0f};
  glm::vec2 rsize{0.0f};
};

// A negative scale makes `unit` negative and swaps the corners, hence the min and abs: origin 100,
// unit -2, rmin -10 and rsize 20 give corners 120 and 80, so the rectangle starts at 80 and is 40
// wide.
UiRect screenRectOf(const Frame& f) {
  const glm::vec2 a = f.origin + f.unit * f.rmin;
  const glm::vec2 b = f.origin + f.unit * (f.rmin + f.rsize);
  return {glm::min(a, b), glm::abs(b - a)};
}

bool liveCanvasAbove(const SceneObject& o) {
  for (SceneObject* p = o.parentObject(); p; p = p->parentObject())
    if (Canvas* c = p->getComponent<Canvas>(); c && c->isActiveAndEnabled()) return true;
  return false;
}

}  // namespace

// Canvases without a live canvas above them, in drawing order. Nested ones are left out because
// `visit` reaches them through their parents; listing them would lay them out twice.
std::vector<Canvas*> rootCanvases() {
  std::vector<Canvas*> out;
  if (!Engine::hasInstance()) return out;
  for (Canvas* c : Canvas::all().alive())
    if (c->isActiveAndEnabled() && !liveCanvasAbove(c->object())) out.push_back(c);
  std::sort(out.begin(), out.end(),
            [](Canvas* a, Canvas* b) { return hierarchyPath(a->object()) < hierarchyPath(b->object()); });
  // The stable sort keeps the path order from the first sort among canvases with equal
  // `sortingOrder`, so ties are always drawn the same way.
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

// What a pointer can hit on an object: an enabled button first, else an enabled image that takes
// ray casts. A button that is not interactable still counts, so it covers what lies behind it.
Component* controlOf(SceneObject& object) {
  for (Button* b : object.getComponents<Button>())
    if (b->isActiveAndEnabled()) return b;
  for (Image* i : object.getComponents<Image>())
    if (i->isActiveAndEnabled() && i->raycastTarget) return i;
  return nullptr;
}

namespace {

// Lays out one object and then its children, each from its parent's frame. Inactive objects are
// left out with everything below them.
void visit(Transform& t, const Frame& parent, bool writeBack, std::vector<UiNode>& out) {
  SceneObject& o = t.object();
  if (!o.activeInHierarchy()) return;
  // A switched-off canvas inside another hides its part of the tree.
  if (Canvas* inner = o.getComponent<Canvas>(); inner && !inner->enabled()) return;

  RectPlacement* rp = o.getComponent<RectPlacement>();
  // Without a placement an object fills its parent.
  const glm::vec2 anchor = rp ? rp->anchor : glm::vec2(0.0f);
  const glm::vec2 anchorMax = rp ? rp->anchorMax : glm::vec2(1.0f);
  const glm::vec2 pivot = rp ? rp->pivot : glm::vec2(0.5f);
  const glm::vec2 size = rp ? rp->size : glm::vec2(0.0f);

  const glm::vec2 aMin = parent.rmin + anchor * parent.rsize;
  const glm::vec2 aMax = parent.rmin + anchorMax * parent.rsize;
  // The point between the anchors that the pivot is placed against. With a parent from -100 to 100
  // and both anchors at 0.5 it is 0, and a `position` of 30 puts the pivot at 30.
  const glm::vec2 ref = aMin + (aMax - aMin) * pivot;
  glm::vec2 local = ref;
  if (rp) {
    glm::vec2 position = rp->position;
    const glm::vec2 tl(t.localPosition());
    // If the transform is no longer where the layout last put it, the transform wins and
    // `position` is worked out from it: written 30, now 50, reference 0 gives 50. Otherwise
    // `position` decides.
    if (UiLayoutAccess::synced(*rp) && tl != UiLayoutAccess::written(*rp))
      position = tl - ref;  // moved by a tween or code
    local = ref + position;
    // Queries pass false and get the same rectangles without changing the scene.
    if (writeBack) {
      rp->position = position;
      if (tl != local) t.setLocalPosition({local, t.localPosition().z});
      UiLayoutAccess::markWritten(*rp, local);
    }
  }

  Frame f;
  f.origin = parent.origin + parent.unit * local;
  f.unit = parent.unit * glm::vec2(t.localScale());
  // `size` is added to the span between the anchors: with anchors 0 and 1, a size of -20 makes the
  // object 20 narrower than its parent.
  f.rsize = (aMax - aMin) + size;
  f.rmin = -pivot * f.rsize;
  // Parents are listed before their children and siblings in order, so later entries lie on top;
  // painting and `hitsAt` both rely on this.
  out.push_back({&o, screenRectOf(f), std::abs(f.unit.y)});
  for (Transform* c : t.children()) visit(*c, f, writeBack, out);
}

}  // namespace

std::vector<UiNode> UiLayoutAccess::layout(bool writeBack) {
  std::vector<UiNode> out;
  const float w = float(screen::width());
  const float h = float(screen::height());
  if (w <= 0 || h <= 0) return out;
  for (Canvas* canvas : rootCanvases()) {
    // Scales by height alone: a 1280 x 720 screen with reference height 1080 gives s = 2/3 and a
    // canvas of 1920 x 1080 reference pixels. The canvas's own position and scale play no part.
    const float s = h / (canvas->referenceHeight > 0 ? canvas->referenceHeight : 1080.0f);
    Frame f;
    f.unit = glm::vec2(s);
    f.rsize = glm::vec2(w, h) / s;
    Transform& t = canvas->transform();
    out.push_back({&canvas->object(), screenRectOf(f), s});
    for (Transform* c : t.children()) visit(*c, f, writeBack, out);
  }
  return out;
}

// Read from the back of the drawing order, so the first result is the topmost control.
std::vector<SceneObject*> hitsAt(const std::vector<UiNode>& nodes, glm::vec2 point) {
  std::vector<SceneObject*> out;
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
    if (controlOf(*it->object) && it->rect.contains(point)) out.push_back(it->object);
  return out;
}

namespace ui {

std::vector<SceneObject*> raycast(glm::vec2 screenPoint) { return hitsAt(UiLayoutAccess::layout(false), screenPoint); }

// Lays out all canvases again for each call. An object outside the layout, such as an inactive
// one, gives a default rectangle.
UiRect screenRect(const SceneObject& object) {
  for (const UiNode& n : UiLayoutAccess::layout(false))
    if (n.object == &object) return n.rect;
  return {};
}

}  // namespace ui
}  // namespace ph
