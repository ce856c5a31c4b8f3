/*
 * Hands a behaviour's timed calls and routines on to the engine; nothing about them is stored in
 * the behaviour here. Except for stopping one routine by id, the calls pass the behaviour itself,
 * so the engine can tell whose they are. The wait functions turn a delay or a condition into a
 * Wake for a routine.
 */
#include "platform/core/behaviour.h"

#include "platform/core/engine_internal.h"
#include "platform/core/reflection.h"

namespace ph {

const ClassInfo& Behaviour::staticClass() {
  static const ClassInfo info{"Behaviour", &Component::staticClass()};
  return info;
}
const ClassInfo& Behaviour::classInfo() const { return staticClass(); }

// The rate of -1 sets a single call apart from invokeRepeating, which uses the same scheduler.
void Behaviour::invoke(std::string_view step, float delay) { EngineAccess::scheduleInvoke(Engine::get(), *this, step, delay, -1.0f); }
void Behaviour::invokeRepeating(std::string_view step, float delay, float rate) {
  EngineAccess::scheduleInvoke(Engine::get(), *this, step, delay, rate);
}
void Behaviour::cancelInvoke() { EngineAccess::cancelInvoke(Engine::get(), *this, {}); }
void Behaviour::cancelInvoke(std::string_view step) { EngineAccess::cancelInvoke(Engine::get(), *this, step); }
bool Behaviour::isInvoking(std::string_view step) const { return EngineAccess::isInvoking(Engine::get(), *this, step); }

RoutineId Behaviour::startRoutine(Routine routine) { return EngineAccess::startRoutine(Engine::get(), *this, std::move(routine)); }
void Behaviour::stopRoutine(RoutineId id) { EngineAccess::stopRoutine(Engine::get(), id); }
void Behaviour::stopAllRoutines() { EngineAccess::stopRoutines(Engine::get(), *this); }

namespace wait {
detail::WaitAwaiter seconds(double s) {
  // The wake time is absolute and fixed at the call: at game time 12, seconds(1.5) wakes at 13.5.
  return {Wake{Wake::Kind::GameTime, Engine::get().time().time + s, {}}};
}
detail::WaitAwaiter realSeconds(double s) {
  return {Wake{Wake::Kind::RealTime, Engine::get().time().realtime + s, {}}};
}
detail::WaitAwaiter frame() { return {Wake{Wake::Kind::Frame, double(Engine::get().time().frameCount), {}}}; }
detail::WaitAwaiter until(std::function<bool()> condition) { return {Wake{Wake::Kind::Until, 0, std::move(condition)}}; }
}  // namespace wait

}  // namespace ph
