/*
 * Owns the scene objects, takes their components through create, enable, start, update and destroy
 * steps, and drives the frame. frame() advances time, calls systems, behaviours, timed calls and
 * sequences in a fixed order, then frees destroyed objects and swaps scenes near its end. Much
 * work is deferred: components wait in waiting_ while a load scope is open, behaviours in
 * toStart_, destroyed things in destroyQueue_ and destroyComponents_, a scene change in pending_.
 * Steps may add to such lists while they are processed, so loops move a list out first or fix its
 * length up front.
 */
#include "platform/core/engine.h"

#include <algorithm>

#include "platform/core/check.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"

namespace ph {

Engine* Engine::instance_ = nullptr;

int ProjectSettings::physicsLayer(std::string_view name) const {
  for (std::size_t i = 0; i < physicsLayers.size(); ++i)
    if (physicsLayers[i] == name) return int(i);
  return -1;
}
int ProjectSettings::sortingLayer(std::string_view name) const {
  for (std::size_t i = 0; i < sortingLayers.size(); ++i)
    if (sortingLayers[i] == name) return int(i);
  return -1;
}
LayerMask ProjectSettings::defaultMask() const {
  LayerMask m;
  const int ignore = physicsLayer("Ignore Raycast");
  if (ignore >= 0) m.bits &= ~(1u << ignore);
  return m;
}

Engine::Engine() {
  PH_DEBUG_CHECK(!instance_, "a second Engine was made while one exists: one engine at a time");
  instance_ = this;
}

Engine::~Engine() {
  // Order matters: sequences go while their owners still exist, objects get their disable and
  // destroy steps while the systems are still there to be used, and instance_ is cleared last so
  // that Engine::get() works inside those steps.
  for (auto& r : routines_) destroyRoutine(*r);
  routines_.clear();
  auto all = roots();
  for (Transform* t : all) destroyNow(t->object());
  owned_.clear();
  systems_.clear();
  systemsByType_.clear();
  instance_ = nullptr;
}

Engine& Engine::get() {
  PH_DEBUG_CHECK(instance_, "Engine::get() with no engine");
  return *instance_;
}
bool Engine::hasInstance() { return instance_ != nullptr; }

// ---------------------------------------------------------------- objects

SceneObject& Engine::createObject(std::string name, Transform* parent) {
  PH_DEBUG_CHECK(!parent || !parent->object().destroyed(),
                 "createObject(\"" + name + "\") under the destroyed object '" + parent->object().name() + "'");
  auto o = std::make_unique<SceneObject>(std::move(name));
  SceneObject& ref = *o;
  // The object remembers its slot in owned_, so destroyNow finds it without a search. destroyNow
  // must keep the number right when it moves entries.
  o->ownedAt_ = owned_.size();
  owned_.push_back(std::move(o));
  if (parent) {
    ref.transform_.parent_ = parent;
    parent->children_.push_back(&ref.transform_);
    ref.transform_.markDirty();
  } else {
    addRoot(ref.transform_, false);
  }
  return ref;
}

void Engine::addRoot(Transform& t, bool persistent) {
  // While a scene is being built its roots collect in stagingRoots_, out of reach of roots() and
  // so of find(). Persistent roots skip staging and go straight to their own list.
  if (staging_ && !persistent)
    stagingRoots_.push_back(&t);
  else
    mutableRootList(persistent).push_back(&t);
}

void Engine::removeRoot(Transform& t) {
  for (auto* list : {&persistentRoots_, &sceneRoots_, &stagingRoots_}) {
    auto it = std::find(list->begin(), list->end(), &t);
    if (it != list->end()) {
      list->erase(it);
      return;
    }
  }
}

std::vector<Transform*> Engine::roots() const {
  // Persistent roots come before scene roots, so searches meet them first. The result is a copy:
  // callers can destroy roots while looping over it.
  std::vector<Transform*> out = persistentRoots_;
  out.insert(out.end(), sceneRoots_.begin(), sceneRoots_.end());
  return out;
}

void Engine::keepAcrossLoads(SceneObject& o) {
  PH_DEBUG_CHECK(!o.destroyed(), "keepAcrossLoads on the destroyed object '" + o.name() + "'");
  SceneObject* root = &o;
  while (root->parentObject()) root = root->parentObject();
  if (root->persistent_) return;
  removeRoot(root->transform_);
  root->persistent_ = true;
  persistentRoots_.push_back(&root->transform_);
}

bool Engine::removeIfNotFirst(const std::string& key, SceneObject& o) {
  // The first living object to claim a key holds it; a later one is destroyed and the call returns
  // true. If the holder is gone or marked destroyed, the new object takes over. The holder asking
  // again just gets false.
  auto it = holders_.find(key);
  if (it != holders_.end()) {
    SceneObject* holder = it->second.get();
    if (holder && holder != &o && !holder->destroyed()) {
      destroy(o);
      return true;
    }
  }
  holders_[key] = &o;
  return false;
}

void Engine::destroy(SceneObject& o) {
  if (o.destroyed_) return;
  // Marks the whole hierarchy at once so that checks of destroyed() see it straight away, but
  // queues only the top object: destroyNow collects the children itself. The destroy steps wait
  // until flushDestroyed.
  std::vector<SceneObject*> stack{&o};
  while (!stack.empty()) {
    SceneObject* s = stack.back();
    stack.pop_back();
    s->destroyed_ = true;
    for (auto& c : s->components_) c->destroyed_ = true;
    for (Transform* c : s->transform_.children_) stack.push_back(&c->object());
  }
  destroyQueue_.push_back(&o);
}

void Engine::destroy(Component& c) {
  if (c.destroyed_) return;
  c.destroyed_ = true;
  destroyComponents_.push_back(&c);
}

void Engine::destroyAfter(SceneObject& o, float delay) {
  if (delay <= 0) {
    destroy(o);
    return;
  }
  delayedDestroys_.push_back({&o, time_.time + delay});
}

SceneObject* Engine::find(std::string_view nameOrPath) const {
  std::string_view path = nameOrPath;
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  const auto slash = path.find('/');
  if (slash != std::string_view::npos) {
    const std::string_view first = path.substr(0, slash);
    // "A/B/C" takes a root named A and looks for "B/C" below it. Another root of the same name
    // gets its turn if the first has no active match.
    for (Transform* r : roots())
      if (r->object().name() == first) {
        Transform* t = r->find(path.substr(slash + 1));
        if (t && t->object().activeInHierarchy()) return &t->object();
      }
    return nullptr;
  }
  SceneObject* found = nullptr;
  visitActive([&](SceneObject& o) {
    if (o.name() != path) return true;
    found = &o;
    return false;
  });
  return found;
}

std::vector<SceneObject*> Engine::findAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  visitActive([&](SceneObject& o) {
    if (o.tag() == tag) out.push_back(&o);
    return true;
  });
  return out;
}

void Engine::visitActive(const std::function<bool(SceneObject&)>& visit) const {
  std::vector<Transform*> stack;
  const auto rs = roots();
  // Children are pushed in reverse so the first is popped first: root A with child a1, then root
  // B, are visited as A, a1, B. Skipping an inactive object skips its subtree, so checking
  // activeSelf() is enough. The visitor returns false to stop.
  for (auto it = rs.rbegin(); it != rs.rend(); ++it) stack.push_back(*it);
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    SceneObject& o = t->object();
    if (!o.activeSelf() || o.destroyed()) continue;
    if (!visit(o)) return;
    for (auto it = t->children_.rbegin(); it != t->children_.rend(); ++it) stack.push_back(*it);
  }
}

SceneObject* Engine::findWithTag(std::string_view tag) const {
  SceneObject* found = nullptr;
  visitActive([&](SceneObject& o) {
    if (o.tag() != tag) return true;
    found = &o;
    return false;
  });
  return found;
}

SceneObject* Engine::instantiate(const TemplateRef& t, Transform* parent) {
  if (t.empty()) return nullptr;
  if (!templateFactory_) {
    log::error("Instantiate: no template loader is set up");
    return nullptr;
  }
  LoadScope scope;
  return templateFactory_(t, parent);
}

SceneObject* Engine::instantiate(const TemplateRef& t, const glm::vec3& position, Transform* parent) {
  // This outer scope holds the lifecycle back past the end of the inner call's own scope, so
  // onCreate and onEnable already see the given position.
  LoadScope scope;
  SceneObject* o = instantiate(t, parent);
  if (o) o->transform().setPosition(position);
  return o;
}

// ---------------------------------------------------------------- lifecycle

Engine::LoadScope::LoadScope() { Engine::get().loadDepth_++; }
Engine::LoadScope::~LoadScope() { Engine::get().closeLoadScope(); }

void Engine::closeLoadScope() {
  if (--loadDepth_ > 0) return;
  auto waiting = std::move(waiting_);
  waiting_.clear();
  // The flags are cleared before the first step runs: refreshComponent ignores a waiting
  // component, so an onCreate that activates another one from the same load would otherwise not
  // reach it.
  for (auto& r : waiting)
    if (Component* c = r.get()) c->waiting_ = false;
  for (auto& r : waiting)
    if (Component* c = r.get()) refreshComponent(*c, false);
}

void Engine::componentAdded(Component& c) {
  if (loadDepth_ > 0) {
    c.waiting_ = true;
    waiting_.push_back(&c);
    return;
  }
  refreshComponent(c, false);
}

void Engine::refreshComponent(Component& c, bool objectWentInactive) {
  if (c.waiting_ || !c.owner_) return;
  SceneObject& o = *c.owner_;
  const bool objectActive = o.activeInHierarchy() && !o.destroyed_;
  // onCreate runs once, the first time the object is active, even if the component itself is
  // disabled. created_ is set before the call so that a nested refresh cannot repeat it.
  if (objectActive && !c.created_ && !c.destroyed_) {
    c.created_ = true;
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
      addBehaviour(*b);
      toStart_.push_back(b);
    }
    c.onCreate();
  }
  // Worked out after onCreate, which may have disabled or destroyed the component. live_ remembers
  // the last state told, so onEnable and onDisable alternate.
  const bool shouldLive = c.created_ && o.activeInHierarchy() && c.enabled_ && !c.destroyed_;
  if (shouldLive && !c.live_) {
    c.live_ = true;
    c.onEnable();
  } else if (!shouldLive && c.live_) {
    c.live_ = false;
    c.onDisable();
  }
  // Sequences end when the object goes inactive, but go on when only the component is disabled.
  if (objectWentInactive || !o.activeInHierarchy())
    if (auto* b = dynamic_cast<Behaviour*>(&c)) stopRoutines(*b);
}

void Engine::runStarts() {
  if (toStart_.empty()) return;
  auto list = std::move(toStart_);
  toStart_.clear();
  std::vector<Ref<Behaviour>> later;
  for (auto& r : list) {
    Behaviour* b = r.get();
    if (!b || b->started_) continue;
    if (!b->live_) {
      later.push_back(r);  // starts on its first frame enabled
      continue;
    }
    b->started_ = true;
    b->onStart();
  }
  // Behaviours that were not live yet go back ahead of those made during this loop, so the order
  // of creation holds.
  toStart_.insert(toStart_.begin(), later.begin(), later.end());
}

void Engine::addBehaviour(Behaviour& b) {
  behaviours_.push_back(&b);
  // The class facts hold only for the class they were built for: a subclass declared without its
  // own class information may have steps its base lacks, so it is called as before.
  const ClassInfo& info = b.classInfo();
  const bool known = info.type && *info.type == typeid(b);
  if (!known || info.hasUpdate) updaters_.push_back(&b);
  if (!known || info.hasLateUpdate) lateUpdaters_.push_back(&b);
}

void Engine::dropGoneBehaviours() {
  // Freed behaviours leave empty references in these lists, which the update loops step over. The
  // flag lets many of them be erased in one pass after a flush instead of one pass each.
  if (!behavioursGone_) return;
  behavioursGone_ = false;
  const auto gone = [](const Ref<Behaviour>& r) { return !r; };
  for (auto* list : {&behaviours_, &updaters_, &lateUpdaters_}) list->erase(std::remove_if(list->begin(), list->end(), gone), list->end());
}

void Engine::runUpdates() {
  // Behaviours made during this stage wait for the next frame, as their start does.
  const std::size_t n = updaters_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Behaviour* b = updaters_[i].get();
    if (b && b->live_ && b->started_) b->update();
  }
}

void Engine::runLateUpdates() {
  const std::size_t n = lateUpdaters_.size();
  for (std::size_t i = 0; i < n && i < lateUpdaters_.size(); ++i) {
    Behaviour* b = lateUpdaters_[i].get();
    if (b && b->live_ && b->started_) b->lateUpdate();
  }
}

// ---------------------------------------------------------------- timed calls

void Engine::scheduleInvoke(Behaviour& b, std::string_view step, float delay, float rate) {
  const StepInfo* s = b.classInfo().findStep(step);
  if (!s) {
    log::warning("A timed call of " + b.classInfo().name + "." + std::string(step) + " couldn't be made: the class has no such step");
    return;
  }
  invokes_.push_back({&b, s, time_.time + std::max(0.0f, delay), rate});
}

void Engine::cancelInvoke(const Behaviour& b, std::string_view step) {
  // Entries are only marked: cancelling can happen inside runInvokes, whose indexes must stay
  // valid. An empty step name matches each timed call of the behaviour.
  for (auto& i : invokes_)
    if (i.owner.get() == &b && (step.empty() || i.step->name == step)) i.dead = true;
}

bool Engine::isInvoking(const Behaviour& b, std::string_view step) const {
  for (const auto& i : invokes_)
    if (!i.dead && i.owner.get() == &b && (step.empty() || i.step->name == step)) return true;
  return false;
}

void Engine::runInvokes() {
  const std::size_t n = invokes_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (invokes_[i].dead) continue;
    Behaviour* b = invokes_[i].owner.get();
    if (!b || b->destroyed()) {
      invokes_[i].dead = true;
      continue;
    }
    if (time_.time + 1e-9 < invokes_[i].due) continue;
    const StepInfo* step = invokes_[i].step;
    // Settled before the call, so a step that schedules itself again or asks isInvoking sees the
    // new state. A repeating call advances from its due time, not from now: due at 1.0 with rate
    // 0.5 and run at 1.1, it is next due at 1.5. An entry runs at most once a frame, so a late one
    // catches up over several frames.
    if (invokes_[i].rate < 0)
      invokes_[i].dead = true;
    else
      invokes_[i].due += std::max(invokes_[i].rate, 1e-4f);
    step->call(*b, {});  // may add or cancel timed calls: entries are looked up by index
  }
  invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](const Invoke& i) { return i.dead; }), invokes_.end());
}

// ---------------------------------------------------------------- timed sequences

RoutineId Engine::startRoutine(Behaviour& b, Routine r) {
  Routine::Handle h = r.release();
  if (!h) return {};
  if (!b.owner_ || !b.owner_->activeInHierarchy() || b.destroyed()) {
    // Like the platform: a sequence cannot start on an inactive object.
    log::warning("A timed sequence couldn't be started because the object '" + b.name() + "' is inactive");
    h.destroy();
    return {};
  }
  auto entry = std::make_unique<RoutineEntry>();
  entry->handle = h;
  entry->owner = &b;
  entry->id = nextRoutineId_++;
  RoutineEntry* e = entry.get();
  const RoutineId id{e->id};
  routines_.push_back(std::move(entry));
  // The first stretch runs at once, before the caller gets the id. It may start other sequences;
  // the entry is held by pointer, so growth of routines_ does not move it.
  resumeRoutine(*e);
  return id;
}

bool Engine::routineDue(Routine::Handle h) const {
  const Wake& w = h.promise().wake;
  switch (w.kind) {
    case Wake::Kind::Now: return true;
    case Wake::Kind::GameTime: return time_.time + 1e-9 >= w.at;
    case Wake::Kind::RealTime: return time_.realtime + 1e-9 >= w.at;
    // Due once the frame count has passed the stored number: with 10 stored, in frame 11.
    case Wake::Kind::Frame: return double(time_.frameCount) > w.at;
    case Wake::Kind::Until: return !w.until || w.until();
  }
  return true;
}

void Engine::resumeRoutine(RoutineEntry& e) {
  Routine::Handle leaf = e.handle;
  while (leaf.promise().child) leaf = leaf.promise().child;
  e.running = true;
  leaf.resume();
  e.running = false;
  if (e.handle.promise().finished) e.dead = true;
  if (e.dead) destroyRoutine(e);
}

void Engine::destroyRoutine(RoutineEntry& e) {
  e.dead = true;
  // A coroutine must not be destroyed while it runs, so one that stops itself is only marked dead
  // here; resumeRoutine destroys it once control has returned.
  if (e.handle && !e.running) {
    e.handle.destroy();
    e.handle = {};
  }
}

void Engine::stopRoutine(RoutineId id) {
  for (auto& e : routines_)
    if (e->id == id.value && !e->dead) destroyRoutine(*e);
}

void Engine::stopRoutines(const Behaviour& b) {
  for (auto& e : routines_)
    if (!e->dead && e->owner.get() == &b) destroyRoutine(*e);
}

void Engine::runRoutines() {
  const std::size_t n = routines_.size();
  for (std::size_t i = 0; i < n; ++i) {
    RoutineEntry& e = *routines_[i];
    if (e.dead) continue;
    Behaviour* b = e.owner.get();
    if (!b || b->destroyed()) {
      destroyRoutine(e);
      continue;
    }
    Routine::Handle leaf = e.handle;
    while (leaf.promise().child) leaf = leaf.promise().child;
    if (routineDue(leaf)) resumeRoutine(e);
  }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                 [](const std::unique_ptr<RoutineEntry>& e) { return e->dead && !e->handle; }),
                  routines_.end());
}

// ---------------------------------------------------------------- destruction

void Engine::destroyComponentNow(Component& c) {
  // Disable comes first, then sequences and timed calls end, then onDestroy follows if the
  // component was ever created. The final erase frees the component, so nothing may touch c after
  // it.
  if (c.live_) {
    c.live_ = false;
    c.onDisable();
  }
  if (auto* b = dynamic_cast<Behaviour*>(&c)) {
    stopRoutines(*b);
    cancelInvoke(*b, {});
    behavioursGone_ = true;
  }
  if (c.created_) c.onDestroy();
  auto& list = c.owner_->components_;
  auto it = std::find_if(list.begin(), list.end(), [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
  if (it != list.end()) list.erase(it);
}

void Engine::destroyNow(SceneObject& o) {
  // Depth first: the whole hierarchy is disabled, then told it goes, then freed.
  std::vector<SceneObject*> all;
  std::vector<SceneObject*> stack{&o};
  while (!stack.empty()) {
    SceneObject* s = stack.back();
    stack.pop_back();
    s->destroyed_ = true;
    all.push_back(s);
    for (auto it = s->transform_.children_.rbegin(); it != s->transform_.children_.rend(); ++it)
      stack.push_back(&(*it)->object());
  }
  for (SceneObject* s : all)
    for (auto& c : s->components_) {
      c->destroyed_ = true;
      if (c->live_) {
        c->live_ = false;
        c->onDisable();
      }
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
        stopRoutines(*b);
        cancelInvoke(*b, {});
        behavioursGone_ = true;
      }
    }
  for (SceneObject* s : all)
    for (auto& c : s->components_)
      if (c->created_) {
        c->created_ = false;
        c->onDestroy();
      }
  o.transform_.detachFromParent();
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    SceneObject* s = *it;
    s->transform_.children_.clear();
    s->components_.clear();
    const std::size_t at = s->ownedAt_;
    if (at >= owned_.size() || owned_[at].get() != s) continue;
    // Fills the gap with the last entry instead of shifting the rest: freeing slot 1 of 5 moves
    // the entry in slot 4 to slot 1 and updates its ownedAt_. The order of owned_ therefore
    // carries no meaning.
    if (at != owned_.size() - 1) {
      std::swap(owned_[at], owned_.back());
      owned_[at]->ownedAt_ = at;
    }
    owned_.pop_back();
  }
}

void Engine::flushDestroyed() {
  for (auto& [r, due] : delayedDestroys_)
    if (r && time_.time + 1e-9 >= due) {
      destroy(*r);
      r.reset();
    }
  delayedDestroys_.erase(std::remove_if(delayedDestroys_.begin(), delayedDestroys_.end(),
                                        [](const auto& d) { return !d.first; }),
                         delayedDestroys_.end());
  // A destroy step may destroy more: repeat until nothing is left.
  for (int guard = 0; guard < 64 && (!destroyQueue_.empty() || !destroyComponents_.empty()); ++guard) {
    // Moved out so that steps can queue more, which the next round handles. Components go before
    // objects, and a reference is empty if an earlier entry already freed its target. After 64
    // rounds the rest waits for the next flush.
    auto comps = std::move(destroyComponents_);
    destroyComponents_.clear();
    for (auto& r : comps)
      if (Component* c = r.get()) destroyComponentNow(*c);
    auto objs = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& r : objs)
      if (SceneObject* o = r.get()) destroyNow(*o);
  }
  dropGoneBehaviours();
}

// ---------------------------------------------------------------- scenes

int Engine::sceneIndex(std::string_view name) const {
  for (std::size_t i = 0; i < buildList_.size(); ++i)
    if (buildList_[i] == name) return int(i);
  return -1;
}

bool Engine::loadScene(int index) {
  if (index < 0 || index >= int(buildList_.size())) {
    log::error("Scene with build index " + std::to_string(index) + " couldn't be loaded because it is not in the build list");
    return false;
  }
  // Only a request: the swap happens in processPendingLoad, and a later request replaces this one.
  // True means the index is valid, not that the scene has loaded.
  pending_ = {index, nullptr, 0};
  return true;
}

bool Engine::loadScene(std::string_view name) {
  const int i = sceneIndex(name);
  if (i < 0) {
    log::error("Scene '" + std::string(name) + "' couldn't be loaded because it is not in the build list");
    return false;
  }
  return loadScene(i);
}

std::shared_ptr<AsyncLoad> Engine::loadSceneAsync(int index) {
  if (!loadScene(index)) return nullptr;
  pending_.async = std::make_shared<AsyncLoad>();
  pending_.framesLeft = 2;
  return pending_.async;
}

std::shared_ptr<AsyncLoad> Engine::loadSceneAsync(std::string_view name) {
  const int i = sceneIndex(name);
  if (i < 0) {
    log::error("Scene '" + std::string(name) + "' couldn't be loaded because it is not in the build list");
    return nullptr;
  }
  return loadSceneAsync(i);
}

void Engine::processPendingLoad() {
  if (pending_.index < 0) return;
  if (pending_.async && pending_.framesLeft > 0) {
    // With framesLeft at 2, the first pass reports 0.5, the second 0.9, and the third loads.
    pending_.framesLeft--;
    pending_.async->progress = pending_.framesLeft > 0 ? 0.5f : 0.9f;
    return;
  }
  // Cleared before the load, so that a request for another scene made by a step of the new one is
  // kept. An async load is marked done on failure too; the error goes to the log.
  Pending p = pending_;
  pending_ = {};
  const std::string err = replaceScene(p.index);
  if (p.async) {
    p.async->progress = 1.0f;
    p.async->done = true;
  }
  if (!err.empty()) log::error(err);
}

void Engine::unloadScene() {
  for (auto& s : systems_) s->sceneUnloading();
  // Taken out first, so each destroyed root is not searched for in the list (a large scene would
  // otherwise unload in quadratic time).
  auto list = std::move(sceneRoots_);
  sceneRoots_.clear();
  for (Transform* t : list) destroyNow(t->object());
  flushDestroyed();
}

std::string Engine::loadSceneNow(int index) {
  // Objects whose steps are running now would be freed under them.
  if (!PH_DEBUG_CHECK(!inFrame_, "loadSceneNow called from inside a frame; use loadScene"))
    return "the scene cannot be replaced from inside a frame; use loadScene";
  return replaceScene(index);
}

std::string Engine::replaceScene(int index) {
  if (index < 0 || index >= int(buildList_.size()))
    return "scene index " + std::to_string(index) + " is not in the build list";
  const SceneInfo info{index, buildList_[std::size_t(index)]};
  if (!sceneBuilder_) return "no scene loader is set up";
  // The new scene is built aside with its lifecycle held back, so a failed build leaves the
  // running scene as it was.
  loadDepth_++;
  staging_ = true;
  std::string err;
  try {
    err = sceneBuilder_(info);
  } catch (const std::exception& e) {
    err = std::string("loading scene ") + info.name + ": " + e.what();
  }
  staging_ = false;
  auto staged = std::move(stagingRoots_);
  stagingRoots_.clear();
  if (!err.empty()) {
    // Freed before the scope closes, so the failed scene's waiting components get no onCreate.
    for (Transform* t : staged) destroyNow(t->object());
    closeLoadScope();
    return err;
  }
  // The old scene gets its destroy steps while current_ still names it. The new roots are then in
  // place before closeLoadScope runs the held-back onCreate and onEnable, so those steps can find
  // the new scene's objects.
  unloadScene();
  current_ = info;
  sceneRoots_ = std::move(staged);
  closeLoadScope();
  for (auto& s : systems_) s->sceneLoaded();
  return {};
}

// ---------------------------------------------------------------- the frame

void Engine::frame(float realDt) {
  // A nested frame would run every step again inside a step, with the lists it walks changing.
  if (!PH_DEBUG_CHECK(!inFrame_, "frame() called from inside a frame")) return;
  struct InFrame {
    bool& flag;
    explicit InFrame(bool& f) : flag(f) { flag = true; }
    ~InFrame() { flag = false; }  // also when a step throws
  } inFrame(inFrame_);
  time_.frameCount++;
  time_.unscaledDeltaTime = realDt;
  time_.realtime += realDt;
  time_.deltaTime = std::min(realDt, 0.3333f) * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.fixedDeltaTime = project_.fixedStep;

  for (auto& s : systems_) s->input();
  // Fixed steps catch up with game time: at a step of 0.02, with fixedTime 1.00 and time 1.05, two
  // steps run, to 1.04, and the rest carries over. At most 16 run in one frame.
  for (int steps = 0; steps < 16 && time_.fixedTime + time_.fixedDeltaTime <= time_.time + 1e-7; ++steps) {
    time_.fixedTime += time_.fixedDeltaTime;
    for (auto& s : systems_) s->fixedStep(time_.fixedDeltaTime);
  }
  if (time_.fixedTime + time_.fixedDeltaTime <= time_.time) time_.fixedTime = time_.time;  // fell behind: drop the rest
  for (auto& s : systems_) s->pointer();
  runStarts();
  runUpdates();
  runInvokes();
  runRoutines();
  for (auto& s : systems_) s->tweens();
  for (auto& s : systems_) s->animation();
  runLateUpdates();
  // Freeing waits until the update stages are over, so an object is not freed under its own
  // running step; the scene swap follows for the same reason.
  flushDestroyed();
  processPendingLoad();
  for (auto& s : systems_) s->endOfFrame();
}

void Engine::setAppPaused(bool paused) {
  // Repeats of the same state are ignored. Systems hear of a change before behaviours; behaviours_
  // also holds those without update steps, and only live ones are told.
  if (appPaused_ == paused) return;
  appPaused_ = paused;
  for (auto& s : systems_) s->appPause(paused);
  const std::size_t n = behaviours_.size();
  for (std::size_t i = 0; i < n; ++i)
    if (Behaviour* b = behaviours_[i].get(); b && b->live_) b->onAppPause(paused);
}

}  // namespace ph
