#pragma once
// Internal: one tween as the service stores it. Kinds that touch engine objects are plain data
// (no callback per frame), so thousands of tweens stay cheap; only float tweens carry functions.
#include <functional>

#include "platform/tween/tween.h"

namespace ph {

enum class TweenProperty { Position, LocalPosition, Scale, Rotation, LocalRotation, Color, Alpha, OrthoSize, Float };

struct TweenRecord {
  std::uint32_t slot = 0;
  std::uint32_t generation = 0;

  TweenProperty property = TweenProperty::Float;
  int axis = -1;  // -1: every axis; 0..2: only x, y or z
  RotateMode rotateMode = RotateMode::Fast;
  Object* targetPtr = nullptr;  // valid while `target` resolves
  Ref<Object> target;
  bool hasTarget = false;  // a float tween may run without one

  glm::vec4 from{0.0f};
  glm::vec4 end{0.0f};
  glm::vec4 change{0.0f};

  float duration = 0;
  float delayLeft = 0;
  double elapsed = 0;  // within the current cycle
  int loops = 1;       // -1: for ever
  int cycle = 0;       // cycles already finished
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::OutQuad;

  bool realTime = false;
  bool started = false;  // start values read
  bool paused = false;
  bool dead = false;        // finished or killed; removed at the end of the stage
  bool completing = false;  // ended this stage; its step runs unless it is killed first

  std::function<void()> onComplete;
  std::function<float()> get;
  std::function<void(float)> set;
};

// Hands a made tween to the running service (an empty handle, logged once, without one).
Tween startTween(TweenRecord&& r);
// The running service's record of a tween; null once it has ended or been killed, or without a service.
TweenRecord* findTween(const Tween& t);

// The kinds' own work: whether the target is still there, reading start values, writing values.
namespace tweenkinds {
bool resolve(TweenRecord& r, Object*& target);  // false once the target is gone
void start(TweenRecord& r, Object* target);     // reads `from`, works out `change`
void apply(TweenRecord& r, Object* target, const glm::vec4& value);
const char* name(const TweenRecord& r);  // for the dump
}  // namespace tweenkinds

}  // namespace ph
