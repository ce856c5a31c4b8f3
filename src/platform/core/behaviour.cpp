#include "platform/core/behaviour.h"

#include "platform/core/engine.h"

namespace ph {

const ClassInfo& Behaviour::staticClass() {
  static const ClassInfo info{"Behaviour", &Component::staticClass()};
  return info;
}
const ClassInfo& Behaviour::classInfo() const { return staticClass(); }

void Behaviour::invoke(std::string_view step, float delay) { Engine::get().scheduleInvoke(*this, step, delay, -1.0f); }
void Behaviour::invokeRepeating(std::string_view step, float delay, float rate) {
  Engine::get().scheduleInvoke(*this, step, delay, rate);
}
void Behaviour::cancelInvoke() { Engine::get().cancelInvoke(*this, {}); }
void Behaviour::cancelInvoke(std::string_view step) { Engine::get().cancelInvoke(*this, step); }
bool Behaviour::isInvoking(std::string_view step) const { return Engine::get().isInvoking(*this, step); }

RoutineId Behaviour::startRoutine(Routine routine) { return Engine::get().startRoutine(*this, std::move(routine)); }
void Behaviour::stopRoutine(RoutineId id) { Engine::get().stopRoutine(id); }
void Behaviour::stopAllRoutines() { Engine::get().stopRoutines(*this); }

namespace wait {
detail::WaitAwaiter seconds(double s) {
  return {Wake{Wake::Kind::GameTime, Engine::get().time().time + s, {}}};
}
detail::WaitAwaiter realSeconds(double s) {
  return {Wake{Wake::Kind::RealTime, Engine::get().time().realtime + s, {}}};
}
detail::WaitAwaiter frame() { return {Wake{Wake::Kind::Frame, double(Engine::get().time().frameCount), {}}}; }
detail::WaitAwaiter until(std::function<bool()> condition) { return {Wake{Wake::Kind::Until, 0, std::move(condition)}}; }
}  // namespace wait

}  // namespace ph
