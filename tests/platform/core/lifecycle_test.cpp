// Lifecycle order, activation, handles and deferred destruction.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/core/probes.h"

namespace ph::test {
namespace {

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    registerProbes();
    journal().clear();
    log::clearCapture();
  }
  // The journal lines of one object, in order.
  std::vector<std::string> of(const std::string& name) const {
    std::vector<std::string> out;
    for (const auto& l : journal())
      if (l.rfind(name + ":", 0) == 0) out.push_back(l.substr(name.size() + 1));
    return out;
  }
  Engine engine;
};

using Calls = std::vector<std::string>;

TEST_F(Lifecycle, RunsCreateEnableStartThenUpdateAndLateInOrder) {
  engine.createObject("a").addComponent<Recorder>();
  engine.frame(0.1f);
  engine.frame(0.1f);
  EXPECT_EQ(of("a"), (Calls{"create", "enable", "start", "update", "late", "update", "late"}));
}

TEST_F(Lifecycle, DeactivatedParentDisablesChildrenAndReactivationDoesNotCreateAgain) {
  SceneObject& parent = engine.createObject("p");
  SceneObject& child = engine.createObject("c", &parent.transform());
  child.addComponent<Recorder>();
  engine.frame(0.1f);
  parent.setActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());
  EXPECT_FALSE(child.getComponent<Recorder>()->isActiveAndEnabled());
  engine.frame(0.1f);  // no update while inactive
  parent.setActive(true);
  engine.frame(0.1f);
  EXPECT_EQ(of("c"), (Calls{"create", "enable", "start", "update", "late", "disable", "enable", "update", "late"}));
}

TEST_F(Lifecycle, ComponentOnInactiveObjectIsCreatedOnlyWhenFirstActive) {
  SceneObject& o = engine.createObject("late");
  o.setActive(false);
  o.addComponent<Recorder>();
  engine.frame(0.1f);
  EXPECT_TRUE(of("late").empty());
  o.setActive(true);
  EXPECT_EQ(of("late"), (Calls{"create", "enable"}));
  engine.frame(0.1f);
  EXPECT_EQ(of("late"), (Calls{"create", "enable", "start", "update", "late"}));
}

TEST_F(Lifecycle, DisabledBehaviourStartsOnItsFirstEnabledFrame) {
  auto& r = engine.createObject("d").addComponent<Recorder>();
  r.setEnabled(false);  // created (object active) but not enabled
  engine.frame(0.1f);
  EXPECT_EQ(of("d"), (Calls{"create", "enable", "disable"}));
  r.setEnabled(true);
  engine.frame(0.1f);
  EXPECT_EQ(of("d"), (Calls{"create", "enable", "disable", "enable", "start", "update", "late"}));
}

TEST_F(Lifecycle, UpdatesRunInCreationOrder) {
  engine.createObject("b").addComponent<Recorder>();
  engine.createObject("a").addComponent<Recorder>();
  journal().clear();
  engine.frame(0.1f);
  EXPECT_EQ(journal(), (Calls{"b:start", "a:start", "b:update", "a:update", "b:late", "a:late"}));
}

TEST_F(Lifecycle, DestructionIsDeferredToTheEndOfTheFrameAndHandlesReadEmpty) {
  SceneObject& parent = engine.createObject("p");
  SceneObject& child = engine.createObject("c", &parent.transform());
  auto& rec = child.addComponent<Recorder>();
  Ref<SceneObject> pRef = &parent;
  Ref<SceneObject> cRef = &child;
  Ref<Recorder> recRef = &rec;
  Ref<Transform> tRef = &child.transform();
  engine.frame(0.1f);
  engine.destroy(parent);
  EXPECT_TRUE(pRef);  // still there until the frame ends
  EXPECT_TRUE(parent.destroyed());
  EXPECT_EQ(engine.find("c"), nullptr);  // but no longer found
  engine.frame(0.1f);
  EXPECT_FALSE(pRef);
  EXPECT_FALSE(cRef);
  EXPECT_FALSE(recRef);
  EXPECT_FALSE(tRef);
  EXPECT_EQ(recRef.get(), nullptr);
  // Destroyed in the frame it was asked for: no update of that frame is skipped before it.
  EXPECT_EQ(of("c"), (Calls{"create", "enable", "start", "update", "late", "update", "late", "disable", "destroy"}));
}

TEST_F(Lifecycle, DelayedDestructionWaitsInGameTime) {
  Ref<SceneObject> o = &engine.createObject("soon");
  engine.destroyAfter(*o, 0.25f);
  engine.frame(0.1f);
  engine.frame(0.1f);
  EXPECT_TRUE(o);
  engine.time().timeScale = 0;
  engine.frame(0.1f);
  EXPECT_TRUE(o);  // game time stands still
  engine.time().timeScale = 1;
  engine.frame(0.1f);
  EXPECT_FALSE(o);
}

TEST_F(Lifecycle, DestroyedComponentGoesAndItsObjectStays) {
  SceneObject& o = engine.createObject("o");
  auto& rec = o.addComponent<Recorder>();
  engine.frame(0.1f);
  engine.destroy(rec);
  EXPECT_EQ(o.getComponent<Recorder>(), nullptr);
  engine.frame(0.1f);
  EXPECT_TRUE(engine.find("o"));
  EXPECT_EQ(of("o").back(), "destroy");
}

TEST_F(Lifecycle, StaleHandleDoesNotReachANewObjectInTheSameSlot) {
  Ref<SceneObject> old = &engine.createObject("old");
  engine.destroy(*old);
  engine.frame(0.1f);
  SceneObject& fresh = engine.createObject("fresh");
  EXPECT_FALSE(old);
  EXPECT_NE(old.get(), &fresh);
}

TEST_F(Lifecycle, LookupByTypeFindsDerivedClasses) {
  SceneObject& o = engine.createObject("o");
  o.addComponent<StrictProbe>();
  EXPECT_NE(o.getComponent<Probe>(), nullptr);
  EXPECT_NE(o.getComponent<Behaviour>(), nullptr);
  EXPECT_EQ(o.getComponent<Recorder>(), nullptr);
}

TEST_F(Lifecycle, AppPauseReachesLiveBehavioursOnly) {
  engine.createObject("on").addComponent<Recorder>();
  SceneObject& off = engine.createObject("off");
  off.addComponent<Recorder>();
  off.setActive(false);
  journal().clear();
  engine.setAppPaused(true);
  engine.setAppPaused(true);  // no second call for the same state
  engine.setAppPaused(false);
  EXPECT_EQ(journal(), (Calls{"on:pause", "on:resume"}));
}

TEST_F(Lifecycle, ReparentingKeepsWorldOrLocalPlacement) {
  SceneObject& a = engine.createObject("a");
  a.transform().setLocalPosition({10, 0, 0});
  a.transform().setLocalScale({2, 2, 2});
  SceneObject& b = engine.createObject("b");
  b.transform().setLocalPosition({1, 1, 0});
  b.transform().setParent(&a.transform(), true);
  EXPECT_NEAR(b.transform().position().x, 1.0f, 1e-5f);
  EXPECT_NEAR(b.transform().localPosition().x, -4.5f, 1e-5f);
  SceneObject& c = engine.createObject("c");
  c.transform().setLocalPosition({1, 1, 0});
  c.transform().setParent(&a.transform(), false);
  EXPECT_NEAR(c.transform().position().x, 12.0f, 1e-5f);
  EXPECT_EQ(a.transform().child(1), &c.transform());  // children keep their order
}

// One frame runs its stages in the engine's fixed order, and time scale 0 holds the fixed steps.

// Notes every stage hook it is given, next to the behaviours' own notes.
class StageProbe : public System {
 public:
  int fixedSteps = 0;
  void input() override { journal().push_back("sys:input"); }
  void fixedStep(float) override {
    ++fixedSteps;
    journal().push_back("sys:fixed");
  }
  void pointer() override { journal().push_back("sys:pointer"); }
  void tweens() override { journal().push_back("sys:tweens"); }
  void animation() override { journal().push_back("sys:animation"); }
  void endOfFrame() override { journal().push_back("sys:end"); }
};

struct Sequencer : Behaviour {
  Routine step() {
    co_await wait::frame();
    journal().push_back("seq:routine");
  }
};

class FrameOrder : public ::testing::Test {
 protected:
  void SetUp() override {
    registerProbes();
    journal().clear();
    engine.addSystem(std::make_unique<StageProbe>());
  }
  Engine engine;
};

TEST_F(FrameOrder, StagesRunInTheirOrderWithinOneFrame) {
  SceneObject& o = engine.createObject("r");
  auto& r = o.addComponent<Recorder>();
  auto& s = o.addComponent<Sequencer>();
  SceneObject& gone = engine.createObject("g");
  gone.addComponent<Recorder>();
  engine.frame(1.0f / 60);  // starts everything; the timed call and the sequence fall due next frame
  r.invoke("Ping", 0.0f);
  s.startRoutine(s.step());
  engine.destroy(gone);
  journal().clear();
  engine.frame(0.02f);
  const std::vector<std::string> expected = {
      "sys:input", "sys:fixed", "sys:pointer", "r:update", "g:update", "r:ping", "seq:routine",
      "sys:tweens", "sys:animation", "r:late", "g:late", "g:disable", "g:destroy", "sys:end"};
  EXPECT_EQ(journal(), expected);
}

TEST_F(FrameOrder, TimeScaleZeroRunsNoFixedStepsButTheFrameGoesOn) {
  engine.createObject("r").addComponent<Recorder>();
  engine.frame(0.02f);
  auto* probe = engine.system<StageProbe>();
  ASSERT_NE(probe, nullptr);
  const int before = probe->fixedSteps;
  engine.time().timeScale = 0;
  journal().clear();
  for (int i = 0; i < 10; ++i) engine.frame(0.02f);
  EXPECT_EQ(probe->fixedSteps, before);
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "r:update"), 10);
  EXPECT_GT(engine.time().realtime, 0.2f - 1e-4f);
  engine.time().timeScale = 1;
  engine.frame(0.02f);
  EXPECT_EQ(probe->fixedSteps, before + 1);
}

}  // namespace
}  // namespace ph::test
