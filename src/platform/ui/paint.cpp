// What the canvases look like: each laid-out object's UI components, back to front.
#include "platform/ui/ui_internal.h"

namespace ph {

namespace {

// The picture fitted inside `r` with its own proportions.
UiRect fitted(const Picture& p, const UiRect& r) {
  const glm::vec2 natural = p.worldSize();
  // Without a usable size on either side the whole rectangle is used, which also avoids dividing
  // by zero.
  if (natural.x <= 0 || natural.y <= 0 || r.size.x <= 0 || r.size.y <= 0) return r;
  // The smaller ratio makes the picture fit both ways: a 2 x 1 picture in a 100 x 100 rectangle
  // gets k = 50 and is drawn 100 x 50, centred.
  const float k = std::min(r.size.x / natural.x, r.size.y / natural.y);
  const glm::vec2 size = natural * k;
  return {r.center() - size * 0.5f, size};
}

void paintImage(UiPainter& out, const Image& image, const UiRect& r) {
  if (image.picture.empty())
    out.fill(r, image.color);
  else
    out.picture(image.picture, image.preserveAspect ? fitted(image.picture, r) : r, image.color);
}

void paintButton(UiPainter& out, const Button& b, const UiNode& n) {
  // Pressed is tested first, so its tint wins over the disabled one. The tint multiplies the
  // button's own colour.
  const Color tint = b.pressed() ? b.pressedTint : b.interactable ? Color(1.0f) : b.disabledTint;
  if (b.picture.empty())
    out.fill(n.rect, b.color * tint);
  else
    out.picture(b.picture, n.rect, b.color * tint);
  if (!b.text.empty()) {
    Color tc = b.textColor;
    // Text fades with the alpha of the disabled tint but keeps its hue, and pressing does not
    // change it.
    if (!b.interactable) tc.a *= b.disabledTint.a;
    out.text(b.text, n.rect, b.textSize * n.unit, tc);
  }
}

void paintBar(UiPainter& out, const ProgressBar& bar, const UiRect& r) {
  if (bar.backgroundPicture.empty())
    out.fill(r, bar.backgroundColor);
  else
    out.picture(bar.backgroundPicture, r, Color(1.0f));
  if (bar.value() <= 0) return;
  // The fill starts at `r.min` and takes its share of the width: 0.25 of a bar 200 wide is 50.
  const UiRect fill{r.min, {r.size.x * bar.value(), r.size.y}};
  if (bar.fillPicture.empty())
    out.fill(fill, bar.fillColor);
  else
    out.picture(bar.fillPicture, fill, Color(1.0f));
}

}  // namespace

// Lays out with write-back, so painting is also what moves the transforms to their placed
// positions and takes over moves made by tweens or code. Components of one object are drawn in
// list order, over its parent and under its children.
void paintUi(UiPainter& out) {
  for (const UiNode& n : UiLayoutAccess::layout(true)) {
    for (const auto& c : n.object->components()) {
      if (c->destroyed() || !c->isActiveAndEnabled()) continue;
      if (auto* image = dynamic_cast<const Image*>(c.get()))
        paintImage(out, *image, n.rect);
      else if (auto* button = dynamic_cast<const Button*>(c.get()))
        paintButton(out, *button, n);
      else if (auto* bar = dynamic_cast<const ProgressBar*>(c.get()))
        paintBar(out, *bar, n.rect);
      else if (auto* label = dynamic_cast<const Label*>(c.get()); label && !label->text.empty())
        out.text(label->text, n.rect, label->size * n.unit, label->color);
    }
  }
}

}  // namespace ph
