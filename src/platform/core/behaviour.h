#pragma once
// The base of the game's behaviour classes: per-frame steps, pointer and trigger callbacks,
// app pause, timed calls by step name and timed sequences.
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace ph {

class Collider;

class Behaviour : public Component {
 public:
  const ClassInfo& classInfo() const override;
  static const ClassInfo& staticClass();

  // First frame: once, before the first per-frame step, after onCreate and onEnable.
  virtual void onStart() {}
  virtual void update() {}      // every frame while live
  virtual void lateUpdate() {}  // every frame after animation, while live

  // The pointer on this object's collider (the object drawn on top under the pointer).
  virtual void onPointerDown() {}
  virtual void onPointerDrag() {}
  virtual void onPointerUp() {}
  // Trigger contact between this object's collider and another one.
  virtual void onTriggerEnter(Collider&) {}
  virtual void onTriggerStay(Collider&) {}
  virtual void onTriggerExit(Collider&) {}
  // The app went to the background (true) or came back (false).
  virtual void onAppPause(bool /*paused*/) {}

  // Timed calls: a public step of this class, by name, after a delay in game time.
  void invoke(std::string_view step, float delay);
  void invokeRepeating(std::string_view step, float delay, float rate);
  void cancelInvoke();                       // every timed call of this behaviour
  void cancelInvoke(std::string_view step);  // the calls of one step
  bool isInvoking(std::string_view step) const;

  // Timed sequences owned by this behaviour.
  RoutineId startRoutine(Routine routine);
  void stopRoutine(RoutineId id);
  void stopAllRoutines();

  bool started() const { return started_; }

 private:
  friend class Engine;
  bool started_ = false;
};

}  // namespace ph
