// The transform kinds (moves, scales, rotations) and float tweens: how each reads its start value
// and writes a value. Sprite and camera kinds live in render_kinds.cpp.
#include <cmath>

#include "platform/core/transform.h"
#include "platform/tween/tween_record.h"

namespace ph {
namespace tweenkinds {
// In render_kinds.cpp.
void startRender(TweenRecord& r, Object& target);
void applyRender(TweenRecord& r, Object& target, const glm::vec4& value);
}  // namespace tweenkinds

namespace {

// Picks the getter that fits the record's property. The zero vector is only a filler for kinds
// without a vector: start and apply both check isTransformKind before they call this.
glm::vec3 readVec(const TweenRecord& r, const Transform& t) {
  switch (r.property) {
    case TweenProperty::Position:
      return t.position();
    case TweenProperty::LocalPosition:
      return t.localPosition();
    case TweenProperty::Scale:
      return t.localScale();
    case TweenProperty::Rotation:
      return t.eulerAngles();
    case TweenProperty::LocalRotation:
      return t.localEulerAngles();
    default:
      return glm::vec3(0.0f);
  }
}

// The counterpart of readVec, and the cases must stay paired: a one-axis tween reads the vector,
// replaces one component and writes it back, so a getter and setter from different spaces would
// shift the other two axes.
void writeVec(const TweenRecord& r, Transform& t, const glm::vec3& v) {
  switch (r.property) {
    case TweenProperty::Position:
      t.setPosition(v);
      break;
    case TweenProperty::LocalPosition:
      t.setLocalPosition(v);
      break;
    case TweenProperty::Scale:
      t.setLocalScale(v);
      break;
    case TweenProperty::Rotation:
      t.setEulerAngles(v);
      break;
    case TweenProperty::LocalRotation:
      t.setLocalEulerAngles(v);
      break;
    default:
      break;
  }
}

bool isTransformKind(TweenProperty p) {
  return p == TweenProperty::Position || p == TweenProperty::LocalPosition || p == TweenProperty::Scale ||
         p == TweenProperty::Rotation || p == TweenProperty::LocalRotation;
}

bool isRotation(TweenProperty p) { return p == TweenProperty::Rotation || p == TweenProperty::LocalRotation; }

// The shortest signed way from `from` to `to` degrees, within (-180, 180].
float shortestTurn(float from, float to) {
  // fmod keeps the sign of its first argument, so d lies between -360 and 360 and one correction
  // is enough. From 350 to 10 gives -340, then 20; from 0 to 270 gives 270, then -90.
  float d = std::fmod(to - from, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  // The <= sends an exact half turn the positive way whichever side it came from: 180 to 0 gives
  // -180 here and leaves as 180.
  if (d <= -180.0f) d += 360.0f;
  return d;
}

// Fills in the goal but not the start value, which start reads from the transform later. An axis
// of -1 means all three, 0 to 2 a single one. A negative duration becomes 0.
Tween make(Transform& t, TweenProperty property, int axis, const glm::vec3& to, float duration) {
  TweenRecord r;
  r.property = property;
  r.axis = axis;
  r.target = &t;
  // The handle alone can't tell a tween that never had a target from one whose target has gone;
  // resolve needs this flag to let the first run on and end the second.
  r.hasTarget = true;
  r.end = glm::vec4(to, 0.0f);
  r.duration = std::max(duration, 0.0f);
  return startTween(std::move(r));
}

// The axis indexes the vector directly, so it must be 0, 1 or 2. The zeros left in the other
// components are never used as goals, because start and apply skip those axes.
Tween makeAxis(Transform& t, TweenProperty property, int axis, float to, float duration) {
  glm::vec3 v(0.0f);
  v[axis] = to;
  return make(t, property, axis, v, duration);
}

}  // namespace

namespace tweenkinds {

// Returns false when the target has gone. True with a null target is a valid result, for a float
// tween made without one, so callers must look at the return value and not at the pointer.
bool resolve(TweenRecord& r, Object*& target) {
  if (!r.hasTarget) {
    target = nullptr;
    return true;
  }
  target = r.target.get();
  if (!target || target->destroyed()) return false;
  // A transform goes with its object, which is marked at once while the transform is not.
  if (isTransformKind(r.property)) return !static_cast<Transform*>(target)->object().destroyed();
  // A float tween may be bound to any Object, so the type has to be tested here, while the
  // transform kinds are built from a Transform& and can be cast directly.
  if (r.property == TweenProperty::Float)
    if (auto* t = dynamic_cast<Transform*>(target)) return !t->object().destroyed();
  return true;
}

// Stores the current value in from and the signed distance to the goal in change. The target must
// have come through resolve, since the casts check neither null nor type.
void start(TweenRecord& r, Object* target) {
  if (isTransformKind(r.property)) {
    const glm::vec3 from = readVec(r, *static_cast<Transform*>(target));
    r.from = glm::vec4(from, 0.0f);
    for (int i = 0; i < 3; ++i) {
      // Without this skip the filler zeros in end would count as goals: scaleX to 2 on a scale of
      // (1, 3, 1) would also give y a change of -3.
      if (r.axis >= 0 && i != r.axis) {
        r.change[i] = 0.0f;
        continue;
      }
      // From 350 to 10 degrees, Fast stores 20 and FastBeyond360 stores -340. From 0 to 720, Fast
      // stores 0 and the tween doesn't turn at all, while FastBeyond360 stores 720.
      if (isRotation(r.property) && r.rotateMode == RotateMode::Fast)
        r.change[i] = shortestTurn(from[i], r.end[i]);
      else
        r.change[i] = r.end[i] - from[i];
    }
    r.change.w = 0.0f;
  } else if (r.property == TweenProperty::Float) {
    // With an empty getter the tween counts from 0, so its change equals the end value.
    r.from = glm::vec4(r.get ? r.get() : 0.0f, 0.0f, 0.0f, 0.0f);
    r.change = glm::vec4(r.end.x - r.from.x, 0.0f, 0.0f, 0.0f);
  } else {
    startRender(r, *target);
  }
}

void apply(TweenRecord& r, Object* target, const glm::vec4& value) {
  if (isTransformKind(r.property)) {
    auto& t = *static_cast<Transform*>(target);
    if (r.axis < 0) {
      writeVec(r, t, glm::vec3(value));
    } else {
      // Only this axis: another tween may be driving the others right now.
      glm::vec3 v = readVec(r, t);
      v[r.axis] = value[r.axis];
      writeVec(r, t, v);
    }
  } else if (r.property == TweenProperty::Float) {
    if (r.set) r.set(value.x);
  } else {
    applyRender(r, *target, value);
  }
}

const char* name(const TweenRecord& r) {
  switch (r.property) {
    case TweenProperty::Position:
      return r.axis < 0 ? "move" : r.axis == 0 ? "moveX" : r.axis == 1 ? "moveY" : "moveZ";
    case TweenProperty::LocalPosition:
      return r.axis < 0 ? "localMove" : r.axis == 0 ? "localMoveX" : r.axis == 1 ? "localMoveY" : "localMoveZ";
    case TweenProperty::Scale:
      return r.axis < 0 ? "scale" : r.axis == 0 ? "scaleX" : r.axis == 1 ? "scaleY" : "scaleZ";
    case TweenProperty::Rotation:
      // No axis variants here, since rotate and localRotate always pass -1.
      return "rotate";
    case TweenProperty::LocalRotation:
      return "localRotate";
    case TweenProperty::Color:
      return "color";
    case TweenProperty::Alpha:
      return "fade";
    case TweenProperty::OrthoSize:
      return "orthoSize";
    case TweenProperty::Float:
      return "float";
  }
  // Reached only by a value outside the cases above. With no default in the switch, compilers can
  // warn when a new property lacks a name.
  return "?";
}

}  // namespace tweenkinds

namespace tween {

Tween move(Transform& t, const glm::vec3& to, float d) { return make(t, TweenProperty::Position, -1, to, d); }
Tween moveX(Transform& t, float to, float d) { return makeAxis(t, TweenProperty::Position, 0, to, d); }
Tween moveY(Transform& t, float to, float d) { return makeAxis(t, TweenProperty::Position, 1, to, d); }
Tween moveZ(Transform& t, float to, float d) { return makeAxis(t, TweenProperty::Position, 2, to, d); }
Tween localMove(Transform& t, const glm::vec3& to, float d) { return make(t, TweenProperty::LocalPosition, -1, to, d); }
Tween localMoveX(Transform& t, float to, float d) { return makeAxis(t, TweenProperty::LocalPosition, 0, to, d); }
Tween localMoveY(Transform& t, float to, float d) { return makeAxis(t, TweenProperty::LocalPosition, 1, to, d); }
Tween localMoveZ(Transform& t, float to, float d) { return makeAxis(t, TweenProperty::LocalPosition, 2, to, d); }
Tween scale(Transform& t, const glm::vec3& to, float d) { return make(t, TweenProperty::Scale, -1, to, d); }
Tween scale(Transform& t, float uniform, float d) { return make(t, TweenProperty::Scale, -1, glm::vec3(uniform), d); }
Tween scaleX(Transform& t, float to, float d) { return makeAxis(t, TweenProperty::Scale, 0, to, d); }
Tween scaleY(Transform& t, float to, float d) { return makeAxis(t, TweenProperty::Scale, 1, to, d); }
Tween scaleZ(Transform& t, float to, float d) { return makeAxis(t, TweenProperty::Scale, 2, to, d); }

// make takes no mode, so it is set on the stored record through the handle. That has to happen
// before start runs, which is where the mode decides the change.
Tween rotate(Transform& t, const glm::vec3& degrees, float d, RotateMode mode) {
  Tween h = make(t, TweenProperty::Rotation, -1, degrees, d);
  // The lookup gives null when the handle has no live tween, and the mode is then dropped.
  if (TweenRecord* r = findTween(h)) r->rotateMode = mode;
  return h;
}

Tween localRotate(Transform& t, const glm::vec3& degrees, float d, RotateMode mode) {
  Tween h = make(t, TweenProperty::LocalRotation, -1, degrees, d);
  if (TweenRecord* r = findTween(h)) r->rotateMode = mode;
  return h;
}

Tween to(const Object* target, std::function<float()> get, std::function<void(float)> set, float to, float d) {
  TweenRecord r;
  r.property = TweenProperty::Float;
  // The record's handle takes a non-const pointer. For float tweens the object serves only as key
  // and lifetime: start and apply work through get and set and leave it alone.
  r.target = const_cast<Object*>(target);
  r.hasTarget = target != nullptr;
  r.end = glm::vec4(to, 0.0f, 0.0f, 0.0f);
  r.duration = std::max(d, 0.0f);
  r.get = std::move(get);
  r.set = std::move(set);
  return startTween(std::move(r));
}

}  // namespace tween
}  // namespace ph
