#pragma once
// The engine's calls for the core's own classes: Behaviour, Transform, SceneObject, the loader and
// the dump keep the engine's lists in step through these. Game code and other modules never
// include this header; tests of the core may, to look at what they test.
#include <string_view>
#include <vector>

#include "platform/core/engine.h"

namespace ph {

struct EngineAccess {
  // Root lists: a new root goes to the scene (or the scene being built) or to the kept objects.
  static void addRoot(Engine& e, Transform& t, bool persistent) { e.addRoot(t, persistent); }
  static void removeRoot(Engine& e, Transform& t) { e.removeRoot(t); }
  static std::vector<Transform*>& rootList(Engine& e, bool persistent) { return e.mutableRootList(persistent); }

  // Lifecycle: a component was attached, or its object's activity or its own switch changed.
  static void componentAdded(Engine& e, Component& c) { e.componentAdded(c); }
  static void refreshComponent(Engine& e, Component& c, bool objectWentInactive) {
    e.refreshComponent(c, objectWentInactive);
  }

  // Timed calls and timed sequences of one behaviour.
  static void scheduleInvoke(Engine& e, Behaviour& b, std::string_view step, float delay, float rate) {
    e.scheduleInvoke(b, step, delay, rate);
  }
  static void cancelInvoke(Engine& e, const Behaviour& b, std::string_view step) { e.cancelInvoke(b, step); }
  static bool isInvoking(const Engine& e, const Behaviour& b, std::string_view step) { return e.isInvoking(b, step); }
  static RoutineId startRoutine(Engine& e, Behaviour& b, Routine r) { return e.startRoutine(b, std::move(r)); }
  static void stopRoutine(Engine& e, RoutineId id) { e.stopRoutine(id); }
  static void stopRoutines(Engine& e, const Behaviour& b) { e.stopRoutines(b); }
  // Timed calls waiting, cancelled ones included until the next frame sweeps them (tests, benchmarks).
  static std::size_t pendingInvokeCount(const Engine& e) { return e.pendingInvokeCount(); }
};

}  // namespace ph
