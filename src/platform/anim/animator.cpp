// The Animator service: advances every live player once a frame, in creation order.
#include <algorithm>

#include "platform/anim/anim.h"
#include "platform/anim/ik.h"
#include "platform/core/codec.h"

namespace ph {

Animator& Animator::install(Engine& engine) {
  return installBeforeLive<Animator, AnimationPlayer>(engine, "the Animator is installed after players went live");
}

Animator* Animator::current() { return Engine::hasInstance() ? Engine::get().system<Animator>() : nullptr; }

void Animator::add(AnimationPlayer& p) {
  if (std::find(players_.begin(), players_.end(), Ref<AnimationPlayer>(&p)) == players_.end())
    players_.emplace_back(&p);
}

void Animator::remove(AnimationPlayer& p) {
  auto it = std::find(players_.begin(), players_.end(), Ref<AnimationPlayer>(&p));
  if (it != players_.end()) it->reset();  // pruned after the stage, so the loop's indices hold
}

void Animator::animation() {
  const Time& time = Engine::get().time();
  // Players made by an event step start moving next frame.
  const std::size_t n = players_.size();
  for (std::size_t i = 0; i < n; ++i) {
    AnimationPlayer* p = players_[i].get();
    if (!p || !p->isActiveAndEnabled() || p->destroyed()) continue;  // a disabled player holds its pose
    p->advance(p->unscaledTime ? time.unscaledDeltaTime : time.deltaTime);
  }
  players_.erase(std::remove_if(players_.begin(), players_.end(), [](const Ref<AnimationPlayer>& r) { return !r; }),
                 players_.end());
}

void Animator::dumpState(Json& root, const WriteContext& ctx) const {
  Json list = Json::array();
  for (const auto& r : players_) {
    const AnimationPlayer* p = r.get();
    if (!p || p->destroyed()) continue;
    list.push_back({{"path", ctx.pathOf(p->object())},
                    {"state", p->currentState()},
                    {"time", p->stateTime()},
                    {"enabled", p->isActiveAndEnabled()}});
  }
  root["animation"] = std::move(list);
}

void registerAnimClasses() {
  registerClass<AnimationPlayer>();
  registerClass<IkChain>();
}

}  // namespace ph
