// Scene loads from content, persistent objects, the single-holder rule and copies.
#include <gtest/gtest.h>

#include "platform/core/codec.h"
#include "platform/core/engine_internal.h"
#include "platform/core/probes.h"
#include "platform/core/reflection.h"

namespace ph::test {
namespace {

// Asks for a scene load from inside its per-frame step, and records what it sees after it.
class Loader : public Behaviour {
  // The scene to ask for comes from the scene text, through the reflected field.
  PH_CLASS(Loader, Behaviour)
  std::string scene;
  // Limits the request to the first update, so that later frames do not ask again.
  bool asked = false;
  void update() override {
    if (asked) return;
    asked = true;
    EXPECT_TRUE(Engine::get().loadScene(scene));
    // The lookup comes after the request on purpose: finding the marker proves that loadScene only
    // queued the load and did not free the object whose step is running.
    journal().push_back(Engine::get().find("marker") ? "asked:still here" : "asked:gone");
  }
};
void Loader::reflect(ClassBuilder<Loader>& c) { c.field("scene", &Loader::scene); }

// Keeps itself across loads; only the first copy stays.
class Keeper : public Behaviour {
  // removeIfNotFirst returns true for a later copy, which then leaves before it can overwrite
  // instance or mark itself as kept. The handle is static and so shared by all tests in the
  // process; each first copy sets it anew.
  PH_CLASS(Keeper, Behaviour)
  static inline Ref<Keeper> instance;
  void onCreate() override {
    if (Engine::get().removeIfNotFirst("Keeper", object())) return;
    instance = this;
    Engine::get().keepAcrossLoads(object());
  }
};
void Keeper::reflect(ClassBuilder<Keeper>&) {}

// Both scenes hold a keeper, so going from one to the other creates a second copy beside the kept
// one. The marker in "first" asks for "second" in its first update, so a test that loads scene 0
// and runs a frame ends up in scene 1.
class Scenes : public ::testing::Test {
 protected:
  void SetUp() override {
    registerProbes();
    registerClass<Loader>();
    registerClass<Keeper>();
    journal().clear();
    log::clearCapture();
    content.write("scenes/first.json", R"({"name": "first", "objects": [
      {"name": "marker", "components": [{"type": "Loader", "scene": "second"}]},
      {"name": "keeper", "components": [{"type": "Keeper"}]}]})");
    content.write("scenes/second.json", R"({"name": "second", "objects": [
      {"name": "second-marker"},
      {"name": "keeper", "components": [{"type": "Keeper"}]}]})");
    ASSERT_EQ(loader.loadProject(engine), "");
    ASSERT_EQ(loader.loadBuildList(engine), "");
    loader.install(engine);
  }
  // The folder is declared before the loader because members are constructed in that order and the
  // loader is given the folder's path.
  ScratchContent content{"scenes"};
  Engine engine;
  ContentLoader loader{content.dir()};
};

TEST_F(Scenes, LoadRequestedInAStepTakesEffectAfterTheFrame) {
  ASSERT_EQ(engine.loadSceneNow(0), "");
  engine.frame(0.1f);
  // The asking step ran to its end in the old scene; the new one is in place after the frame.
  EXPECT_EQ(journal(), (std::vector<std::string>{"asked:still here"}));
  EXPECT_EQ(engine.find("marker"), nullptr);
  EXPECT_EQ(engine.currentScene().name, "second");
  EXPECT_EQ(engine.currentScene().index, 1);
  EXPECT_NE(engine.find("second-marker"), nullptr);
}

// Loading the same scene again replaces its objects, so work started on the old marker must not
// carry over to the new one of the same name.
TEST_F(Scenes, TimedCallsAndSequencesGoWithTheirScene) {
  struct Forever : Behaviour {
    Routine loop() {
      for (;;) co_await wait::frame();
    }
  };
  ASSERT_EQ(engine.loadSceneNow(1), "");
  SceneObject* m = engine.find("second-marker");
  // The delay is long enough to be still pending at the reload. The 60 frames at the end cover 6
  // seconds, more than the 5 asked for, so a call that survived would show up as a ping.
  m->addComponent<Recorder>().invoke("Ping", 5.0f);
  auto& f = m->addComponent<Forever>();
  f.startRoutine(f.loop());
  engine.frame(0.1f);
  ASSERT_EQ(EngineAccess::pendingInvokeCount(engine), 1u);
  ASSERT_EQ(engine.loadSceneNow(1), "");  // the same scene again: a fresh copy
  engine.frame(0.1f);
  EXPECT_EQ(EngineAccess::pendingInvokeCount(engine), 0u);
  for (int i = 0; i < 60; ++i) engine.frame(0.1f);
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "second-marker:ping"), 0);
}

// The handle is taken before the switch, so it proves that the very same object is still there and
// not a new one with its name. Counting the Keepers shows that the copy from "second" is gone.
TEST_F(Scenes, PersistentObjectSurvivesLoadsAndLaterCopiesRemoveThemselves) {
  ASSERT_EQ(engine.loadSceneNow(0), "");
  Ref<SceneObject> first = engine.find("keeper");
  ASSERT_TRUE(first);
  engine.frame(0.1f);  // loads "second", whose own keeper must go
  engine.frame(0.1f);
  EXPECT_TRUE(first);
  EXPECT_EQ(Keeper::instance.get(), first->getComponent<Keeper>());
  EXPECT_EQ(engine.findAll<Keeper>().size(), 1u);
  EXPECT_TRUE(first->persistent());
  EXPECT_EQ(engine.roots().front(), &first->transform());  // persistent roots come first
}

// The child was never marked itself; it is kept because it was created under a kept object.
// Leaving that parent must not take this away, or the next load would free it.
TEST_F(Scenes, ChildOfAKeptObjectStaysKeptWhenItBecomesARoot) {
  ASSERT_EQ(engine.loadSceneNow(0), "");
  SceneObject& keeper = *engine.find("keeper");
  Ref<SceneObject> child = &engine.createObject("note", &keeper.transform());
  child->transform().setParent(nullptr);
  EXPECT_TRUE(child->persistent());
  ASSERT_EQ(engine.loadSceneNow(1), "");
  EXPECT_TRUE(child);
}

// The first frame must leave the old scene in place.
TEST_F(Scenes, BackgroundLoadReplacesTheSceneInALaterFrame) {
  ASSERT_EQ(engine.loadSceneNow(1), "");
  auto load = engine.loadSceneAsync("first");
  ASSERT_TRUE(load);
  engine.frame(0.1f);
  EXPECT_FALSE(load->done);
  EXPECT_EQ(engine.currentScene().name, "second");
  // The loop is bounded so that a load that never finishes fails the test instead of hanging it.
  // It also has to stop as soon as the load is done: one more frame would run the marker's Loader,
  // which asks for "second" again.
  for (int i = 0; i < 3 && !load->done; ++i) engine.frame(0.1f);
  EXPECT_TRUE(load->done);
  EXPECT_EQ(load->progress, 1.0f);
  EXPECT_EQ(engine.currentScene().name, "first");
}

// The list has two scenes, so index 9 is refused like an unknown name. Neither refusal may leave a
// load pending.
TEST_F(Scenes, SceneMissingFromTheBuildListIsRefusedWithAClearLine) {
  EXPECT_FALSE(engine.loadScene("attic"));
  EXPECT_TRUE(log::contains("Scene 'attic' couldn't be loaded because it is not in the build list"));
  EXPECT_FALSE(engine.loadScene(9));
  EXPECT_FALSE(engine.sceneLoadPending());
}

// The scene text is overwritten after the project was set up, so the error appears when the scene
// is read for loading. The old scene must still be current and no object of the broken one may be
// left.
TEST_F(Scenes, FailedLoadLeavesTheRunningSceneUntouched) {
  ASSERT_EQ(engine.loadSceneNow(1), "");
  Ref<SceneObject> marker = engine.find("second-marker");
  content.write("scenes/first.json",
                R"({"name": "first", "objects": [{"name": "x", "components": [{"type": "Nope"}]}]})");
  const std::string err = engine.loadSceneNow(0);
  EXPECT_EQ(err, "scenes/first.json: /x: unknown component type \"Nope\"");
  EXPECT_TRUE(marker);
  EXPECT_EQ(engine.currentScene().name, "second");
  EXPECT_EQ(engine.find("x"), nullptr);
  // Destruction waits for the end of a frame, so the marker is looked at once more after one.
  engine.frame(0.1f);
  EXPECT_TRUE(marker);
}

// "./bulb" is looked up from the object that has the component, "/second-marker" from the roots of
// the scene. The first must therefore lead to each copy's own child, the second to the one shared
// object.
TEST_F(Scenes, CopiesAreNamedCloneAndPointIntoThemselves) {
  content.write("templates/lamp.json", R"({"name": "lamp", "children": [{"name": "bulb"}],
      "components": [{"type": "Probe", "target": "./bulb", "other": "/second-marker"}]})");
  ASSERT_EQ(engine.loadSceneNow(1), "");
  SceneObject* a = engine.instantiate(TemplateRef{"lamp", {}}, glm::vec3(3, 4, 0));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->name(), "lamp(Clone)");
  EXPECT_NEAR(a->transform().position().x, 3.0f, 1e-6f);
  auto* pa = a->getComponent<Probe>();
  EXPECT_EQ(pa->target.get(), a->transform().child(0));
  EXPECT_EQ(pa->other.get(), engine.find("second-marker"));
  // A copy of a live object: references inside point into the copy, outside ones stay.
  pa->count = 7;
  // With an empty name and a live object, the object itself is copied, including values changed
  // since it was made, such as the count of 7. Its name already ends in "(Clone)" and gets a
  // second one.
  SceneObject* b = engine.instantiate(TemplateRef{"", a});
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->name(), "lamp(Clone)(Clone)");
  auto* pb = b->getComponent<Probe>();
  EXPECT_EQ(pb->count, 7);
  EXPECT_EQ(pb->target.get(), b->transform().child(0));
  EXPECT_EQ(pb->other.get(), engine.find("second-marker"));
  EXPECT_NEAR(b->transform().position().x, 3.0f, 1e-6f);
  engine.frame(0.1f);
  EXPECT_TRUE(pb->started());
  // A reference out of a copy to another object of the same name stays on that object.
  SceneObject& shelf = engine.createObject("shelf");
  SceneObject& lampOnShelf = engine.createObject("lamp", &shelf.transform());
  engine.createObject("lamp");  // a root of the same name
  // The last root is the lamp created just above, so the bulb sits at /lamp/bulb while the lamp to
  // be copied is /shelf/lamp. Matching by the name "lamp" alone would take the bulb for a part of
  // the copy; the reference has to stay on the existing bulb.
  SceneObject& bulb = engine.createObject("bulb", engine.roots().back());
  lampOnShelf.addComponent<Probe>().other = &bulb;
  SceneObject* c = engine.instantiate(TemplateRef{"", &lampOnShelf});
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->getComponent<Probe>()->other.get(), &bulb);
  // A broken template gives null and a line naming it.
  EXPECT_EQ(engine.instantiate(TemplateRef{"ghost", {}}), nullptr);
  EXPECT_TRUE(log::contains("template \"ghost\": no such template (templates/ghost.json)"));
}

}  // namespace
}  // namespace ph::test
