// Sprite colour and alpha, camera size: the tween kinds that drive render components.
#include "platform/render/render.h"
#include "platform/tween/tween_record.h"

namespace ph {
namespace tweenkinds {

// The casts are unchecked and rely on the property matching the target's type: color and fade take
// a Sprite, orthoSize a Camera. A new kind needs a case here and in applyRender.
void startRender(TweenRecord& r, Object& target) {
  switch (r.property) {
    case TweenProperty::Color:
      r.from = static_cast<Sprite&>(target).color;
      // All four channels take part, so a colour tween also drives alpha towards the alpha of its
      // goal.
      r.change = r.end - r.from;
      break;
    case TweenProperty::Alpha:
      // Alpha travels in the fourth component, where fade puts its goal and applyRender looks for
      // it. Fading from 1 to 0.25 stores a change of -0.75.
      r.from = glm::vec4(0.0f, 0.0f, 0.0f, static_cast<Sprite&>(target).color.a);
      r.change = glm::vec4(0.0f, 0.0f, 0.0f, r.end.a - r.from.a);
      break;
    case TweenProperty::OrthoSize:
      // The size uses only x, matching orthoSize's goal and the value applied.
      r.from = glm::vec4(static_cast<Camera&>(target).orthographicSize, 0.0f, 0.0f, 0.0f);
      r.change = glm::vec4(r.end.x - r.from.x, 0.0f, 0.0f, 0.0f);
      break;
    default:
      break;
  }
}

void applyRender(TweenRecord& r, Object& target, const glm::vec4& value) {
  switch (r.property) {
    case TweenProperty::Color:
      static_cast<Sprite&>(target).setColor(value);
      break;
    case TweenProperty::Alpha:
      // Only the alpha: a colour tween may be changing the rest at the same time.
      static_cast<Sprite&>(target).setAlpha(value.a);
      break;
    case TweenProperty::OrthoSize:
      static_cast<Camera&>(target).orthographicSize = value.x;
      break;
    default:
      break;
  }
}

}  // namespace tweenkinds

namespace {
// Accepts any Object, so each caller must pair the property with the right type.
Tween make(Object& target, TweenProperty property, const glm::vec4& end, float duration) {
  TweenRecord r;
  r.property = property;
  r.target = &target;
  r.hasTarget = true;
  r.end = end;
  r.duration = std::max(duration, 0.0f);
  return startTween(std::move(r));
}
}  // namespace

namespace tween {
Tween color(Sprite& s, const glm::vec4& to, float d) { return make(s, TweenProperty::Color, to, d); }
Tween fade(Sprite& s, float alpha, float d) { return make(s, TweenProperty::Alpha, glm::vec4(0, 0, 0, alpha), d); }
Tween orthoSize(Camera& c, float to, float d) { return make(c, TweenProperty::OrthoSize, glm::vec4(to, 0, 0, 0), d); }
}  // namespace tween

}  // namespace ph
