#pragma once
// The engine: owns every scene object, runs the lifecycle and the frame's core stages, keeps the
// time, the build list and scene loading, timed calls and timed sequences.
// One Engine exists at a time; tests make a fresh one each.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/check.h"
#include "platform/core/json_fwd.h"
#include "platform/core/scene_object.h"
#include "platform/core/types.h"

namespace ph {

class WriteContext;
struct StepInfo;

struct Time {
  double time = 0;              // game time in seconds; stands still at time scale 0
  float deltaTime = 0;          // game time of this frame
  double realtime = 0;          // real time since start
  float unscaledDeltaTime = 0;  // real time of this frame
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;
  double fixedTime = 0;         // game time reached by fixed steps
  long frameCount = 0;
};

// What the engine needs before any scene (content/project.json).
struct ProjectSettings {
  std::vector<std::string> sortingLayers{"Default", "Character_Layer", "Drag_Layer"};
  std::vector<std::string> physicsLayers{"Default", "Ignore Raycast", "InteractableObject"};
  float fixedStep = 0.02f;
  glm::vec2 gravity{0.0f, -9.81f};

  int physicsLayer(std::string_view name) const;  // -1 when unknown
  int sortingLayer(std::string_view name) const;  // -1 when unknown
  LayerMask defaultMask() const;                  // every layer but "Ignore Raycast"
};

// An engine service with a part in the frame (physics, input, tweens, ...). Stages run in the
// order of the frame; within a stage, services run in the order they were added.
class System {
 public:
  virtual ~System() = default;
  virtual void input() {}                  // 1. read input; the UI layer takes presses first
  virtual void fixedStep(float /*dt*/) {}  // 2. per fixed step of game time
  virtual void pointer() {}                // 3. pointer callbacks on colliders
  virtual void tweens() {}                 // 5. after timed calls and sequences
  virtual void animation() {}              // 6. before late steps
  virtual void endOfFrame() {}             // 6. after destruction and scene loads
  virtual void sceneUnloading() {}         // the scene's objects are about to go
  virtual void sceneLoaded() {}            // a new scene's objects are all created
  virtual void appPause(bool /*paused*/) {}
  // Adds this service's section to the state dump ("audio", "store", "ads", ...).
  virtual void dumpState(Json& /*root*/, const WriteContext& /*ctx*/) const {}
};

struct SceneInfo {
  int index = -1;
  std::string name;
};

// A background scene load: the scene is replaced in a later frame.
struct AsyncLoad {
  float progress = 0;  // 0 to 1
  bool done = false;
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& get();
  static bool hasInstance();

  Time& time() { return time_; }
  ProjectSettings& project() { return project_; }

  // ---- services ----
  // Each engine service installs itself with `T::install(engine)` and is reached with
  // `T::current()`; these two are what those are built on (and what a test's own probe uses).
  // Adds a service; it runs in every stage after the services added before it. One of a type.
  template <class T>
  T& addSystem(std::unique_ptr<T> s) {
    if (!PH_DEBUG_CHECK(!system<T>(), "a second service of one type: the first would run unreachable"))
      return *system<T>();
    T& ref = *s;
    systemsByType_[typeid(T)] = s.get();
    systems_.push_back(std::move(s));
    return ref;
  }
  template <class T>
  T* system() const {  // this engine's service of that type, or null
    auto it = systemsByType_.find(typeid(T));
    return it == systemsByType_.end() ? nullptr : static_cast<T*>(it->second);
  }

  // ---- objects ----
  // A new object, active, at the origin, under `parent` (or a root of the current scene).
  SceneObject& createObject(std::string name, Transform* parent = nullptr);
  // Destroys an object (with its children) or a component at the end of the frame.
  void destroy(SceneObject& o);
  void destroy(Component& c);
  void destroyAfter(SceneObject& o, float delay);  // after a delay in game time
  // Keeps a root object (and its children) across scene loads.
  void keepAcrossLoads(SceneObject& o);
  // The single-holder rule: returns true when another live object already holds `key`, and then
  // destroys `o`; else `o` becomes the holder. For "the first one stays, later copies remove themselves".
  [[nodiscard]] bool removeIfNotFirst(const std::string& key, SceneObject& o);

  // Root objects: persistent ones first, then the scene's, in order.
  std::vector<Transform*> roots() const;
  const std::vector<Transform*>& rootList(bool persistent) const { return persistent ? persistentRoots_ : sceneRoots_; }
  // Roots of a scene being built aside (inside the scene builder); empty otherwise.
  const std::vector<Transform*>& stagingRoots() const { return stagingRoots_; }
  // First active object of that name (a path "a/b" starts at a root).
  SceneObject* find(std::string_view nameOrPath) const;
  std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;  // active ones, hierarchy order
  SceneObject* findWithTag(std::string_view tag) const;
  // Every live component of type T on active objects, in hierarchy order.
  template <class T>
  std::vector<T*> findAll() const {
    std::vector<T*> out;
    for (Transform* r : roots())
      for (T* c : r->object().getComponentsInChildren<T>(false)) out.push_back(c);
    return out;
  }

  // Copies a template with its hierarchy; the copy is named NAME(Clone). Null when it cannot be made.
  SceneObject* instantiate(const TemplateRef& t, Transform* parent = nullptr);
  SceneObject* instantiate(const TemplateRef& t, const glm::vec3& position, Transform* parent = nullptr);

  // While a load scope is open, new components wait: they are created and enabled together when
  // the outermost scope closes, after every reference has been bound.
  class LoadScope {
   public:
    LoadScope();
    ~LoadScope();
    LoadScope(const LoadScope&) = delete;
    LoadScope& operator=(const LoadScope&) = delete;
  };

  // ---- scenes ----
  std::vector<std::string>& buildList() { return buildList_; }
  int sceneIndex(std::string_view name) const;  // -1 when not in the build list
  const SceneInfo& currentScene() const { return current_; }
  // The load takes effect once the current step has ended (at the end of this frame).
  // Returns false (and logs) when the scene is not in the build list.
  [[nodiscard]] bool loadScene(int index);
  [[nodiscard]] bool loadScene(std::string_view name);
  // The background variant: the scene is replaced in a later frame.
  [[nodiscard]] std::shared_ptr<AsyncLoad> loadSceneAsync(int index);  // null when not in the build list
  [[nodiscard]] std::shared_ptr<AsyncLoad> loadSceneAsync(std::string_view name);
  // Builds the objects of a scene into the (empty) current scene; set by the content loader.
  // Returns "" or what went wrong; on failure the scene stays empty.
  using SceneBuilder = std::function<std::string(const SceneInfo&)>;
  void setSceneBuilder(SceneBuilder b) { sceneBuilder_ = std::move(b); }
  using TemplateFactory = std::function<SceneObject*(const TemplateRef&, Transform* parent)>;
  void setTemplateFactory(TemplateFactory f) { templateFactory_ = std::move(f); }
  // Replaces the current scene now (start-up, tests), never from inside a frame: a step running
  // then would see its own object freed under it. Returns "" or what went wrong.
  [[nodiscard]] std::string loadSceneNow(int index);
  bool sceneLoadPending() const { return pending_.index >= 0; }

  // ---- the frame ----
  // One whole frame of the core stages and the services, for `realDt` seconds of real time.
  void frame(float realDt);
  // The app went to the background (true) or came back (false).
  void setAppPaused(bool paused);
  bool appPaused() const { return appPaused_; }
  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  bool inFrame() const { return inFrame_; }  // true while frame() runs

  // Every service in the order they were added, read-only: for the dump and the hosts, which
  // visit them all. Reach one service with system<T>().
  const std::vector<std::unique_ptr<System>>& systems() const { return systems_; }

 private:
  // The core's own classes (Behaviour, Transform, SceneObject, the loader, the dump) reach the
  // calls below through EngineAccess in engine_internal.h; nothing else should.
  friend struct EngineAccess;
  void addRoot(Transform& t, bool persistent);
  void removeRoot(Transform& t);
  std::vector<Transform*>& mutableRootList(bool persistent) { return persistent ? persistentRoots_ : sceneRoots_; }
  void componentAdded(Component& c);
  void refreshComponent(Component& c, bool objectWentInactive);
  void scheduleInvoke(Behaviour& b, std::string_view step, float delay, float rate);
  void cancelInvoke(const Behaviour& b, std::string_view step);  // empty step: all
  bool isInvoking(const Behaviour& b, std::string_view step) const;
  RoutineId startRoutine(Behaviour& b, Routine r);
  void stopRoutine(RoutineId id);
  void stopRoutines(const Behaviour& b);
  std::size_t pendingInvokeCount() const { return invokes_.size(); }

  struct Invoke {
    Ref<Behaviour> owner;
    const StepInfo* step;
    double due;
    float rate;  // < 0: once
    bool dead = false;
  };
  struct RoutineEntry {
    Routine::Handle handle;
    Ref<Behaviour> owner;
    std::uint64_t id;
    bool running = false;
    bool dead = false;
  };

  // Depth first over active objects in hierarchy order, until `visit` returns false.
  void visitActive(const std::function<bool(SceneObject&)>& visit) const;
  void runStarts();
  void runUpdates();
  void runLateUpdates();
  void addBehaviour(Behaviour& b);
  void dropGoneBehaviours();
  void runInvokes();
  void runRoutines();
  bool routineDue(Routine::Handle h) const;
  void resumeRoutine(RoutineEntry& e);
  void destroyRoutine(RoutineEntry& e);
  void flushDestroyed();
  void destroyNow(SceneObject& o);
  void destroyComponentNow(Component& c);
  void processPendingLoad();
  std::string replaceScene(int index);
  void unloadScene();
  void closeLoadScope();

  static Engine* instance_;
  Time time_;
  ProjectSettings project_;
  std::vector<std::unique_ptr<System>> systems_;
  std::unordered_map<std::type_index, System*> systemsByType_;

  std::vector<std::unique_ptr<SceneObject>> owned_;  // every object, in no order; each knows its place
  std::vector<Transform*> persistentRoots_;
  std::vector<Transform*> sceneRoots_;
  std::vector<Transform*> stagingRoots_;  // a scene being built, not yet in place
  bool staging_ = false;
  std::vector<Ref<Behaviour>> behaviours_;     // creation order
  std::vector<Ref<Behaviour>> updaters_;       // those with a per-frame step, creation order
  std::vector<Ref<Behaviour>> lateUpdaters_;   // those with a late step, creation order
  bool behavioursGone_ = false;                // a behaviour was freed: the lists hold empty handles
  std::vector<Ref<Behaviour>> toStart_;
  std::vector<Ref<SceneObject>> destroyQueue_;
  std::vector<Ref<Component>> destroyComponents_;
  std::vector<std::pair<Ref<SceneObject>, double>> delayedDestroys_;
  std::unordered_map<std::string, Ref<SceneObject>> holders_;
  std::vector<Invoke> invokes_;
  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  std::uint64_t nextRoutineId_ = 1;
  int loadDepth_ = 0;
  std::vector<Ref<Component>> waiting_;

  std::vector<std::string> buildList_;
  SceneInfo current_;
  struct Pending {
    int index = -1;
    std::shared_ptr<AsyncLoad> async;
    int framesLeft = 0;
  } pending_;
  SceneBuilder sceneBuilder_;
  TemplateFactory templateFactory_;
  bool appPaused_ = false;
  bool quitRequested_ = false;
  bool inFrame_ = false;
};

// The install rule of a service whose components sign on to it when they go live (colliders,
// animation players, effects): one service of a type, added before any of those is live, since
// one made live earlier never signed on and would be missed for good.
template <class Service, class SignsOn>
Service& installBeforeLive(Engine& engine, const char* what) {
  if (Service* s = engine.system<Service>()) return *s;
  bool anyLive = false;
  for (SignsOn* c : engine.findAll<SignsOn>()) anyLive = anyLive || c->isActiveAndEnabled();
  (void)PH_DEBUG_CHECK(!anyLive, what);
  return engine.addSystem(std::make_unique<Service>());
}

// Calls `call` on each live behaviour of an object that is not going away. The list is taken
// first, so a call may add or remove components.
template <class Call>
void forEachLiveBehaviour(SceneObject& o, Call call) {
  if (o.destroyed()) return;
  std::vector<Ref<Behaviour>> list;
  for (const auto& c : o.components())
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) list.push_back(b);
  for (auto& r : list)
    if (Behaviour* b = r.get(); b && b->isActiveAndEnabled() && !b->object().destroyed()) call(*b);
}

}  // namespace ph
