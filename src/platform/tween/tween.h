#pragma once
// Tweens: timed moves, scales, rotations, colour fades, camera zooms and plain float changes.
// Every kind shares one timing core (delay, duration, ease, loops); the ease only bends time.
// Tweens advance in the frame's tween stage, after timed calls and sequences, and run their
// completion steps in the frame in which they end, in the order they were started.
//
//   tween::move(t, point, 0.25f).onComplete([this] { placed(); });
//   tween::scale(button, 1.1f, 0.5f).setEase(Ease::Linear).setLoops(-1, LoopType::Yoyo);
//   tween::pause(t);  // every tween of that transform keeps its place
//
// A tween holds handles to its target: once the target is destroyed the tween stops silently.
// The runtime installs the service (Tweens::install); without it tweens do nothing and say so once.
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/core/engine.h"

namespace ph {

class Object;
class Transform;
class Sprite;
class Camera;

// Eases map linear time 0..1 to curved time; OutBack overshoots past 1 before it settles.
enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutBack };
float ease(Ease e, float t);  // pure; t outside 0..1 is clamped

// What a loop does when a cycle ends: start again, run backwards, or go on from where it ended.
enum class LoopType { Restart, Yoyo, Incremental };
// Rotations: Fast takes the shortest way to the angles (each axis within 180 degrees);
// FastBeyond360 turns by the plain difference, so 720 is two full turns.
enum class RotateMode { Fast, FastBeyond360 };

// A handle to one tween. Calls on a finished or killed tween do nothing.
class Tween {
 public:
  Tween() = default;

  Tween& setEase(Ease e);                                         // default OutQuad
  Tween& setLoops(int loops, LoopType type = LoopType::Restart);  // cycles in all; -1 for ever
  Tween& setDelay(float seconds);                                 // before the start values are read
  Tween& setRealTime(bool on = true);                             // advance with real time, not game time
  Tween& onComplete(std::function<void()> step);                  // runs once, when the last cycle ends

  void pause();                      // keeps its place until play()
  void play();                       // resumes a paused tween
  void kill(bool complete = false);  // stops it; with complete, jumps to the end and runs the step
  bool active() const;               // neither finished nor killed (paused counts as active)
  bool playing() const;              // active and not paused
  explicit operator bool() const { return active(); }

 private:
  friend class Tweens;
  Tween(std::uint32_t slot, std::uint32_t generation) : slot_(slot), generation_(generation) {}
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

struct TweenRecord;

// The engine service that owns and advances every tween.
class Tweens : public System {
 public:
  Tweens();
  ~Tweens() override;

  // The engine's tween service, added when it is missing; call before the first frame.
  static Tweens& install(Engine& engine);
  // The running engine's service, or null when there is none (tweens then do nothing and say so).
  static Tweens* current();

  void tweens() override;
  void sceneUnloading() override;  // float tweens without a target end: their setters may hold the scene
  void dumpState(Json& root, const WriteContext& ctx) const override;

  // Every tween whose target is `target` (a transform, sprite, camera or the target of a float tween).
  int kill(const Object& target, bool complete = false);                  // how many were killed
  int pause(const Object& target);                                        // how many were paused
  int play(const Object& target);                                         // how many were resumed
  bool isTweening(const Object& target, bool onlyPlaying = false) const;  // paused ones count unless onlyPlaying
  void kill(const Tween& t, bool complete = false);                       // the same as t.kill(complete)
  void killAll();                                                         // no completion step runs
  std::size_t count() const;                                              // active tweens, paused ones included

 private:
  friend struct TweenAccess;  // the handles and the kinds add and find tweens (tween_record.h)
  Tween add(TweenRecord&& r);
  TweenRecord* find(const Tween& t);  // null once it has ended or been killed
  void finish(std::size_t index, bool runStep);
  void compact();

  struct Store;
  std::unique_ptr<Store> store_;
};

namespace tween {

// Moves in world space or in the parent's space; the one-axis kinds leave the other axes alone.
Tween move(Transform& t, const glm::vec3& to, float duration);
Tween moveX(Transform& t, float to, float duration);
Tween moveY(Transform& t, float to, float duration);
Tween moveZ(Transform& t, float to, float duration);
Tween localMove(Transform& t, const glm::vec3& to, float duration);
Tween localMoveX(Transform& t, float to, float duration);
Tween localMoveY(Transform& t, float to, float duration);
Tween localMoveZ(Transform& t, float to, float duration);
// Local scale.
Tween scale(Transform& t, const glm::vec3& to, float duration);
Tween scale(Transform& t, float uniform, float duration);
Tween scaleX(Transform& t, float to, float duration);
Tween scaleY(Transform& t, float to, float duration);
Tween scaleZ(Transform& t, float to, float duration);
// Rotation to Euler angles in degrees, world or local.
Tween rotate(Transform& t, const glm::vec3& degrees, float duration, RotateMode mode = RotateMode::Fast);
Tween localRotate(Transform& t, const glm::vec3& degrees, float duration, RotateMode mode = RotateMode::Fast);
// A sprite's tint, or only its alpha.
Tween color(Sprite& s, const glm::vec4& to, float duration);
Tween fade(Sprite& s, float alpha, float duration);
// A camera's orthographic size (half the visible height).
Tween orthoSize(Camera& c, float to, float duration);
// Anything else: `get` is read when the tween starts, `set` gets every value. `target` bounds the
// tween's life and is the key for kill, pause and play by target; without one (null) the tween
// ends when the scene is unloaded.
Tween to(const Object* target, std::function<float()> get, std::function<void(float)> set, float to, float duration);

// Shorthands for the running service's target operations; they do nothing without one.
int kill(const Object& target, bool complete = false);
int pause(const Object& target);
int play(const Object& target);
bool isTweening(const Object& target);

}  // namespace tween

}  // namespace ph
