// The timing core shared by every tween kind: delay, duration, ease, loops, completion, and the
// target operations (kill, pause, play).
#include <algorithm>
#include <cmath>
#include <deque>

#include "platform/core/codec.h"
#include "platform/core/log.h"
#include "platform/tween/tween_record.h"

namespace ph {
namespace {

// Sums of frame times land a hair below a duration they should reach exactly.
constexpr double kEpsilon = 1e-5;

// Generations run on across services, so a handle from an earlier engine never finds a new tween.
std::uint32_t nextGeneration() {
  static std::uint32_t g = 0;
  // When the counter wraps from 4294967295 to 0 it steps on to 1, because generation 0 marks a
  // free slot and `find` refuses it.
  if (++g == 0) ++g;
  return g;
}

// `t01` is the share of the cycle that has passed, 0 to 1. On odd Yoyo cycles it is mirrored
// before easing, so the way back retraces the same curve. Incremental shifts the base by one whole
// change per finished cycle: from 0, change 10, cycle 2, linear at 0.5 gives 20 + 5 = 25.
glm::vec4 valueAt(const TweenRecord& r, int cycle, double t01) {
  const float t = float(std::clamp(t01, 0.0, 1.0));
  const bool backward = r.loopType == LoopType::Yoyo && cycle % 2 == 1;
  glm::vec4 base = r.from;
  if (r.loopType == LoopType::Incremental) base += r.change * float(cycle);
  return base + r.change * ease(r.ease, backward ? 1.0f - t : t);
}

void warnNoService() {
  static bool said = false;
  if (!said) log::error("tween: no Tweens service is running; the tween does nothing");
  said = true;
}

}  // namespace

// Maps linear progress to eased progress. The input is clamped but the result is not: OutBack
// rises above 1 before it settles there. Each curve gives 0 at 0 and 1 at 1, so a tween lands on
// its end value whatever its ease; OutQuad at 0.5 gives 0.5 * 1.5 = 0.75.
float ease(Ease e, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (e) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2.0f - t);
    case Ease::InOutQuad:
      // Both halves give 0.5 at t = 0.5, so the curve has no jump where they meet.
      return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case Ease::OutBack: {
      constexpr float s = 1.70158f;  // the usual overshoot of about 10 %
      const float u = t - 1.0f;
      // `u` runs from -1 to 0. At -1 the bracket is -(s + 1) + s = -1, which brings the result to
      // exactly 0.
      return 1.0f + u * u * ((s + 1.0f) * u + s);
    }
  }
  // Reached by a value outside the enumerators, which then behaves as Linear.
  return t;
}

// ---------------------------------------------------------------- the handle

Tween& Tween::setEase(Ease e) {
  if (TweenRecord* r = findTween(*this)) r->ease = e;
  return *this;
}

Tween& Tween::setLoops(int loops, LoopType type) {
  if (TweenRecord* r = findTween(*this)) {
    // A negative count becomes the single marker -1 for endless, and 0 is raised to 1, so the
    // timing code can rely on -1 or at least 1.
    r->loops = loops < 0 ? -1 : std::max(loops, 1);
    r->loopType = type;
  }
  return *this;
}

Tween& Tween::setDelay(float seconds) {
  // Ignored once the start values have been read. Before that it replaces what is left of the
  // delay, so waiting time already spent does not count towards the new one.
  if (TweenRecord* r = findTween(*this); r && !r->started) r->delayLeft = std::max(seconds, 0.0f);
  return *this;
}

Tween& Tween::setRealTime(bool on) {
  if (TweenRecord* r = findTween(*this)) r->realTime = on;
  return *this;
}

Tween& Tween::onComplete(std::function<void()> step) {
  // Replaces an earlier step; a tween holds one at most.
  if (TweenRecord* r = findTween(*this)) r->onComplete = std::move(step);
  return *this;
}

void Tween::pause() {
  if (TweenRecord* r = findTween(*this)) r->paused = true;
}

void Tween::play() {
  if (TweenRecord* r = findTween(*this)) r->paused = false;
}

void Tween::kill(bool complete) {
  if (auto* s = Tweens::current()) s->kill(*this, complete);
}

// The `dead` test is needed although `findTween` succeeded: a tween that ended this frame is still
// found while its step waits to run.
bool Tween::active() const {
  const TweenRecord* r = findTween(*this);
  return r && !r->dead;
}

// A tween still waiting out its delay counts as playing.
bool Tween::playing() const {
  const TweenRecord* r = findTween(*this);
  return r && !r->dead && !r->paused;
}

// ---------------------------------------------------------------- the service

// A deque, so that a callback starting tweens never moves the record that is running it.
struct Tweens::Store {
  // Entries are not erased while callbacks may run. They are marked dead and taken out by
  // `compact`, so indices held by a running loop stay valid.
  std::deque<TweenRecord> records;  // in start order
  struct Slot {
    // 0 while the slot is free.
    std::uint32_t generation = 0;
    // Position in `records`; `compact` rewrites it when records move up.
    std::uint32_t index = 0;
  };
  std::vector<Slot> slots;
  std::vector<std::uint32_t> freeSlots;
  bool dirty = false;  // records holds dead entries
};

Tweens::Tweens() : store_(std::make_unique<Store>()) {}
Tweens::~Tweens() = default;

// May be called again: an already installed service is returned instead of a second one being
// added.
Tweens& Tweens::install(Engine& engine) {
  if (auto* s = engine.system<Tweens>()) return *s;
  return engine.addSystem(std::make_unique<Tweens>());
}

Tweens* Tweens::current() { return Engine::hasInstance() ? Engine::get().system<Tweens>() : nullptr; }

// A handle is a slot number plus a generation. Slots are reused, but each use gets a new
// generation, so an old handle to slot 3 does not match the tween that lives there now.
Tween Tweens::add(TweenRecord&& r) {
  std::uint32_t slot;
  if (!store_->freeSlots.empty()) {
    slot = store_->freeSlots.back();
    store_->freeSlots.pop_back();
  } else {
    slot = std::uint32_t(store_->slots.size());
    store_->slots.push_back({});
  }
  r.slot = slot;
  r.generation = nextGeneration();
  // The index is the size before the push, which is where the record lands on the next line.
  store_->slots[slot] = {r.generation, std::uint32_t(store_->records.size())};
  store_->records.push_back(std::move(r));
  return Tween(slot, store_->records.back().generation);
}

// Null for an out-of-range slot, a generation that no longer matches, or a tween that is dead. The
// exception is a dead one whose step is still pending: it must stay reachable so that a kill can
// cancel that step.
TweenRecord* Tweens::find(const Tween& t) {
  if (t.slot_ >= store_->slots.size() || store_->slots[t.slot_].generation != t.generation_ || t.generation_ == 0)
    return nullptr;
  TweenRecord& r = store_->records[store_->slots[t.slot_].index];
  return r.dead && !r.completing ? nullptr : &r;
}

void Tweens::kill(const Tween& t, bool complete) {
  if (find(t)) finish(store_->slots[t.slot_].index, complete);
}

// Ends a tween: killed (no step), or completed (jumps to its end and runs its step now).
void Tweens::finish(std::size_t index, bool runStep) {
  TweenRecord& r = store_->records[index];
  if (r.dead) {
    // It ended this frame and its step has not run yet: a kill cancels the step.
    if (!r.completing) return;
    r.completing = false;
    if (runStep)
      if (auto step = std::move(r.onComplete)) step();
    return;
  }
  // Marked dead before any getter, setter or step is called, so a kill of the same tween from
  // inside one of them returns at the check above instead of recursing.
  r.dead = true;
  r.completing = false;
  store_->dirty = true;
  if (!runStep) return;
  Object* target = nullptr;
  // With the target gone there is nothing to write to, and the completion step is not run either.
  if (!tweenkinds::resolve(r, target)) return;
  // A tween completed during its delay has not read its start values yet; without this `change`
  // would still be zero and the end value wrong.
  if (!r.started) {
    r.started = true;
    tweenkinds::start(r, target);
  }
  // An endless tween completes at the end of its present cycle, others at the end of their last.
  // With Yoyo and 2 loops that is cycle 1, which runs backward, so the target ends at its start
  // value.
  const int last = r.loops < 0 ? r.cycle : r.loops - 1;
  tweenkinds::apply(r, target, valueAt(r, last, 1.0));
  if (auto step = std::move(r.onComplete)) step();
}

// One frame: first each live, unpaused tween advances and writes its value, then the steps of
// those that ended run, then dead records are removed. Removal must come last because `ended`
// holds indices into `records`.
void Tweens::tweens() {
  const Time& time = Engine::get().time();
  const double gameDt = time.deltaTime;
  const double realDt = time.unscaledDeltaTime;
  // Tweens started by completion steps below wait for the next frame.
  const std::size_t n = store_->records.size();
  std::vector<std::size_t> ended;
  auto& records = store_->records;
  for (std::size_t i = 0; i < n; ++i) {
    TweenRecord& r = records[i];
    if (r.dead || r.paused) continue;
    Object* target = nullptr;
    if (!tweenkinds::resolve(r, target)) {  // the target is gone: stop without a word
      r.dead = true;
      store_->dirty = true;
      continue;
    }
    double dt = r.realTime ? realDt : gameDt;
    if (!r.started) {
      r.delayLeft -= float(dt);
      if (r.delayLeft > 0) continue;
      // The part of the frame beyond the delay already belongs to the tween: 0.1 s left and a
      // frame of 0.25 s leave -0.15, so it starts 0.15 s in. Without a delay the whole frame
      // counts.
      dt = -r.delayLeft;
      r.delayLeft = 0;
      r.started = true;
      tweenkinds::start(r, target);
      if (r.dead) continue;  // a float tween's getter killed it
    }
    r.elapsed += dt;
    bool done = false;
    if (r.duration <= 0) {
      if (r.loops < 0) {
        tweenkinds::apply(r, target, valueAt(r, 0, 1.0));  // zero length for ever: it sits at its end
        continue;
      }
      // The last cycle decides the end value for Yoyo and Incremental, so a zero-length tween with
      // loops jumps to that cycle instead of staying at 0.
      r.cycle = r.loops - 1;
      done = true;
    } else if (r.elapsed >= r.duration - kEpsilon) {
      // A long frame can finish several cycles: duration 0.5 and elapsed 1.2 give k = 2 with 0.2
      // carried over. The epsilon lets 0.499995 count as one full cycle, and the `max` below stops
      // the tiny negative remainder.
      const long k = long(std::floor((r.elapsed + kEpsilon) / r.duration));
      // With 3 loops, cycle 1 and k = 2 the sum reaches 3, so the tween ends and is held at cycle
      // 2, its last.
      if (r.loops >= 0 && r.cycle + k >= r.loops) {
        r.cycle = r.loops - 1;
        done = true;
      } else {
        r.cycle += int(k);
        r.elapsed = std::max(0.0, r.elapsed - double(k) * r.duration);
      }
    }
    if (done) {
      r.dead = true;
      // Set before the value is written, so a setter that kills its own tween still cancels the
      // step.
      r.completing = true;
      store_->dirty = true;
      ended.push_back(i);
    }
    // The division is not reached with a zero duration: such tweens are either done, which uses
    // 1.0, or have left the loop above.
    tweenkinds::apply(r, target, valueAt(r, r.cycle, done ? 1.0 : r.elapsed / r.duration));
  }
  // Steps run in start order once every tween has moved; a step may start or kill tweens.
  for (std::size_t i : ended) {
    // A step that ran earlier in this loop may have killed this tween.
    if (!store_->records[i].completing) continue;
    // Cleared first, so that inside its own step the tween is no longer found and cannot be
    // completed a second time.
    store_->records[i].completing = false;
    if (auto step = std::move(store_->records[i].onComplete)) step();
  }
  compact();
}

// Moves the living records towards the front in their existing order, which keeps start order, and
// points their slots at the new places. Slots of dead records get generation 0, so old handles
// stop matching, and go back to the free list.
void Tweens::compact() {
  if (!store_->dirty) return;
  std::size_t w = 0;
  for (std::size_t i = 0; i < store_->records.size(); ++i) {
    if (store_->records[i].dead) {
      store_->slots[store_->records[i].slot].generation = 0;
      store_->freeSlots.push_back(store_->records[i].slot);
      continue;
    }
    if (w != i) store_->records[w] = std::move(store_->records[i]);
    store_->slots[store_->records[w].slot].index = std::uint32_t(w);
    ++w;
  }
  store_->records.resize(w);
  store_->dirty = false;
}

namespace {
bool sameTarget(const TweenRecord& r, const Object& target) {
  return r.hasTarget && r.target == Ref<Object>(const_cast<Object*>(&target));
}
}  // namespace

// Also counts tweens that ended this frame but still wait for their step; killing those cancels
// the step, or runs it now when `complete` is set.
int Tweens::kill(const Object& target, bool complete) {
  int count = 0;
  // Only the tweens there now: a completion step may start new ones on the same target.
  const std::size_t n = store_->records.size();
  for (std::size_t i = 0; i < n; ++i)
    if ((!store_->records[i].dead || store_->records[i].completing) && sameTarget(store_->records[i], target)) {
      finish(i, complete);
      ++count;
    }
  return count;
}

int Tweens::pause(const Object& target) {
  int count = 0;
  for (TweenRecord& r : store_->records)
    if (!r.dead && !r.paused && sameTarget(r, target)) {
      r.paused = true;
      ++count;
    }
  return count;
}

// Like `pause`, counts the tweens whose state it changed, not all tweens on the target.
int Tweens::play(const Object& target) {
  int count = 0;
  for (TweenRecord& r : store_->records)
    if (!r.dead && r.paused && sameTarget(r, target)) {
      r.paused = false;
      ++count;
    }
  return count;
}

// Paused tweens count unless `onlyPlaying` is set. A tween that has ended does not count, even if
// its step is still pending.
bool Tweens::isTweening(const Object& target, bool onlyPlaying) const {
  for (const TweenRecord& r : store_->records)
    if (!r.dead && sameTarget(r, target) && !(onlyPlaying && r.paused)) return true;
  return false;
}

// Ends the tweens that have no target, without their steps. Nothing else would stop them, whereas
// those with a target end by themselves in `tweens` once it no longer resolves.
void Tweens::sceneUnloading() {
  const std::size_t n = store_->records.size();
  for (std::size_t i = 0; i < n; ++i)
    if (!store_->records[i].hasTarget) finish(i, false);
}

void Tweens::killAll() {
  // Records are only marked here: a completion step may be running over their indices.
  const std::size_t n = store_->records.size();
  for (std::size_t i = 0; i < n; ++i) finish(i, false);
}

std::size_t Tweens::count() const {
  return std::size_t(
      std::count_if(store_->records.begin(), store_->records.end(), [](const TweenRecord& r) { return !r.dead; }));
}

void Tweens::dumpState(Json& root, const WriteContext& ctx) const {
  Json list = Json::array();
  for (const TweenRecord& r : store_->records) {
    if (r.dead) continue;
    Json e;
    e["kind"] = tweenkinds::name(r);
    Object* t = r.target.get();
    // A tween may target the scene object itself, its transform or one of its components. All
    // three are reported as the path of the object; anything else, or no target, is written as
    // null.
    const SceneObject* owner = nullptr;
    if (auto* so = dynamic_cast<SceneObject*>(t))
      owner = so;
    else if (auto* tr = dynamic_cast<Transform*>(t))
      owner = &tr->object();
    else if (auto* c = dynamic_cast<Component*>(t))
      owner = &c->object();
    e["target"] = owner ? Json(ctx.pathOf(*owner)) : Json(nullptr);
    e["paused"] = r.paused;
    e["realTime"] = r.realTime;
    list.push_back(std::move(e));
  }
  root["tweens"] = std::move(list);
}

// ---------------------------------------------------------------- shorthands

namespace tween {

int kill(const Object& target, bool complete) {
  auto* s = Tweens::current();
  return s ? s->kill(target, complete) : 0;
}
int pause(const Object& target) {
  auto* s = Tweens::current();
  return s ? s->pause(target) : 0;
}
int play(const Object& target) {
  auto* s = Tweens::current();
  return s ? s->play(target) : 0;
}
bool isTweening(const Object& target) {
  auto* s = Tweens::current();
  return s && s->isTweening(target);
}

}  // namespace tween

struct TweenAccess {
  static Tween add(Tweens& s, TweenRecord&& r) { return s.add(std::move(r)); }
  static TweenRecord* find(Tweens& s, const Tween& t) { return s.find(t); }
};

Tween startTween(TweenRecord&& r) {
  auto* s = Tweens::current();
  if (!s) {
    warnNoService();
    return {};
  }
  return TweenAccess::add(*s, std::move(r));
}

TweenRecord* findTween(const Tween& t) {
  auto* s = Tweens::current();
  return s ? TweenAccess::find(*s, t) : nullptr;
}

}  // namespace ph
