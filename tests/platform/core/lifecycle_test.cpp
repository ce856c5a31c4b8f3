// Lifecycle order, activation, handles and deferred destruction.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/core/probes.h"

namespace ph::test {
namespace {

// The journal and the log capture are reached through free functions, not through the engine, so
// lines left by one test would still be there for the next. SetUp empties both. The engine is a
// member, and GoogleTest builds a new fixture for each test, so objects, time and scene state
// start fresh without any cleanup.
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
    // The search for "name:" is pinned to position 0, which makes it a prefix test. The colon
    // matters: without it, object "a" would also collect the lines of "ab". For "a:update" the
    // name and the colon are cut off and "update" is kept.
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
  // The second frame adds only update and late: start belongs to the first frame alone.
  EXPECT_EQ(of("a"), (Calls{"create", "enable", "start", "update", "late", "update", "late"}));
}

TEST_F(Lifecycle, DeactivatedParentDisablesChildrenAndReactivationDoesNotCreateAgain) {
  SceneObject& parent = engine.createObject("p");
  SceneObject& child = engine.createObject("c", &parent.transform());
  child.addComponent<Recorder>();
  engine.frame(0.1f);
  parent.setActive(false);
  // The object's own flag and its effective state part ways here: the child is still active in
  // itself, but the parent switches it off in the hierarchy.
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());
  EXPECT_FALSE(child.getComponent<Recorder>()->isActiveAndEnabled());
  engine.frame(0.1f);  // no update while inactive
  parent.setActive(true);
  engine.frame(0.1f);
  // The silent frame leaves nothing between disable and enable. Coming back brings neither a
  // second create nor a second start, so one-time setup in those hooks is not repeated.
  EXPECT_EQ(of("c"), (Calls{"create", "enable", "start", "update", "late", "disable", "enable", "update", "late"}));
}

TEST_F(Lifecycle, ComponentOnInactiveObjectIsCreatedOnlyWhenFirstActive) {
  SceneObject& o = engine.createObject("late");
  // The object has to be inactive before the component is added. On an active object, addComponent
  // would run create and enable at once.
  o.setActive(false);
  o.addComponent<Recorder>();
  engine.frame(0.1f);
  EXPECT_TRUE(of("late").empty());
  o.setActive(true);
  // Activation itself runs create and enable, before any frame; start still waits for the next
  // frame.
  EXPECT_EQ(of("late"), (Calls{"create", "enable"}));
  engine.frame(0.1f);
  EXPECT_EQ(of("late"), (Calls{"create", "enable", "start", "update", "late"}));
}

TEST_F(Lifecycle, DisabledBehaviourStartsOnItsFirstEnabledFrame) {
  auto& r = engine.createObject("d").addComponent<Recorder>();
  r.setEnabled(false);  // created (object active) but not enabled
  engine.frame(0.1f);
  // Adding the component had already enabled it, so switching it off leaves a disable line, and
  // the frame that follows gives it neither start nor update.
  EXPECT_EQ(of("d"), (Calls{"create", "enable", "disable"}));
  r.setEnabled(true);
  engine.frame(0.1f);
  EXPECT_EQ(of("d"), (Calls{"create", "enable", "disable", "enable", "start", "update", "late"}));
}

TEST_F(Lifecycle, UpdatesRunInCreationOrder) {
  // The names are created against alphabetical order, so an engine that sorted by name would fail
  // here.
  engine.createObject("b").addComponent<Recorder>();
  engine.createObject("a").addComponent<Recorder>();
  journal().clear();
  engine.frame(0.1f);
  // Each stage goes through both objects before the next stage begins, so every start comes before
  // the first update.
  EXPECT_EQ(journal(), (Calls{"b:start", "a:start", "b:update", "a:update", "b:late", "a:late"}));
}

TEST_F(Lifecycle, DestructionIsDeferredToTheEndOfTheFrameAndHandlesReadEmpty) {
  SceneObject& parent = engine.createObject("p");
  SceneObject& child = engine.createObject("c", &parent.transform());
  auto& rec = child.addComponent<Recorder>();
  // The plain references above dangle once the objects are freed at the end of a frame. From then
  // on the test may only ask these handles, one for each kind of target: objects, a component and
  // a transform.
  Ref<SceneObject> pRef = &parent;
  Ref<SceneObject> cRef = &child;
  Ref<Recorder> recRef = &rec;
  Ref<Transform> tRef = &child.transform();
  engine.frame(0.1f);
  engine.destroy(parent);
  EXPECT_TRUE(pRef);  // still there until the frame ends
  // The object is marked at once, though its memory stays valid until the frame ends. That is why
  // the plain reference can still be used here.
  EXPECT_TRUE(parent.destroyed());
  EXPECT_EQ(engine.find("c"), nullptr);  // but no longer found
  engine.frame(0.1f);
  EXPECT_FALSE(pRef);
  // Only the parent was destroyed by name; its child, with the child's component and transform,
  // goes along with it.
  EXPECT_FALSE(cRef);
  EXPECT_FALSE(recRef);
  EXPECT_FALSE(tRef);
  EXPECT_EQ(recRef.get(), nullptr);
  // Destroyed in the frame it was asked for: no update of that frame is skipped before it.
  EXPECT_EQ(of("c"), (Calls{"create", "enable", "start", "update", "late", "update", "late", "disable", "destroy"}));
}

TEST_F(Lifecycle, DelayedDestructionWaitsInGameTime) {
  Ref<SceneObject> o = &engine.createObject("soon");
  // The delay runs out in the last frame: two frames reach 0.2 s, the frame at time scale 0 adds
  // nothing, and the next one reaches 0.3 s, past 0.25. Had the held frame counted, the object
  // would be gone one frame too early.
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
  // Lookup skips the component as soon as its destruction is asked for, even before the frame that
  // carries it out.
  EXPECT_EQ(o.getComponent<Recorder>(), nullptr);
  engine.frame(0.1f);
  EXPECT_TRUE(engine.find("o"));
  EXPECT_EQ(of("o").back(), "destroy");
}

TEST_F(Lifecycle, StaleHandleDoesNotReachANewObjectInTheSameSlot) {
  Ref<SceneObject> old = &engine.createObject("old");
  engine.destroy(*old);
  // The old object must really be gone before the new one is created; without this frame its
  // storage could not be reused.
  engine.frame(0.1f);
  SceneObject& fresh = engine.createObject("fresh");
  EXPECT_FALSE(old);
  EXPECT_NE(old.get(), &fresh);
}

TEST_F(Lifecycle, LookupByTypeFindsDerivedClasses) {
  SceneObject& o = engine.createObject("o");
  o.addComponent<StrictProbe>();
  // StrictProbe is found through its base classes, so an exact match of the type is not required.
  // Recorder is no base of it and stays null.
  EXPECT_NE(o.getComponent<Probe>(), nullptr);
  EXPECT_NE(o.getComponent<Behaviour>(), nullptr);
  EXPECT_EQ(o.getComponent<Recorder>(), nullptr);
}

TEST_F(Lifecycle, AppPauseReachesLiveBehavioursOnly) {
  engine.createObject("on").addComponent<Recorder>();
  SceneObject& off = engine.createObject("off");
  off.addComponent<Recorder>();
  off.setActive(false);
  // Drops the lines from creating both objects and from switching "off" off, so that only the
  // pause calls are compared.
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
  // With the world position kept, x stays 1 and the local value is worked back through the parent:
  // (1 - 10) / 2 = -4.5.
  EXPECT_NEAR(b.transform().position().x, 1.0f, 1e-5f);
  EXPECT_NEAR(b.transform().localPosition().x, -4.5f, 1e-5f);
  SceneObject& c = engine.createObject("c");
  c.transform().setLocalPosition({1, 1, 0});
  c.transform().setParent(&a.transform(), false);
  // With the local position kept, the parent's pose is applied to it: 10 + 2 * 1 = 12.
  EXPECT_NEAR(c.transform().position().x, 12.0f, 1e-5f);
  EXPECT_EQ(a.transform().child(1), &c.transform());  // children keep their order
}

// Keeping the world pose holds under a parent that is itself moved, turned and scaled, and from
// such a parent back to the root.
TEST_F(Lifecycle, ReparentingUnderATurnedScaledParentKeepsTheWorldPose) {
  SceneObject& shelf = engine.createObject("shelf");
  shelf.transform().setLocalPosition({3, 1, 0});
  shelf.transform().setLocalEulerAngles({0, 0, 30});
  // The scale is the same on all axes on purpose. Under a turned parent with uneven scale the
  // cup's world pose would need a shear, which position, rotation and scale cannot express.
  shelf.transform().setLocalScale({2, 2, 2});
  SceneObject& cup = engine.createObject("cup");
  cup.transform().setLocalPosition({1, 2, 0});
  cup.transform().setLocalEulerAngles({0, 0, 45});
  cup.transform().setLocalScale({0.5f, 1.5f, 1});
  // The expected values are the cup's pose before any parenting. The trace puts the stage into a
  // failure message, since the same checks run twice.
  auto expectPose = [&](const char* when) {
    SCOPED_TRACE(when);
    EXPECT_NEAR(glm::distance(cup.transform().position(), glm::vec3(1, 2, 0)), 0, 1e-5f);
    EXPECT_NEAR(cup.transform().eulerAngles().z, 45, 1e-3f);
    EXPECT_NEAR(glm::distance(cup.transform().lossyScale(), glm::vec3(0.5f, 1.5f, 1)), 0, 1e-5f);
  };
  cup.transform().setParent(&shelf.transform(), true);
  expectPose("under the shelf");
  // The local values undo the parent's: 45 - 30 = 15 degrees, and the scale (0.5, 1.5, 1) / 2 =
  // (0.25, 0.75, 0.5).
  EXPECT_NEAR(cup.transform().localEulerAngles().z, 15, 1e-3f);
  EXPECT_NEAR(glm::distance(cup.transform().localScale(), glm::vec3(0.25f, 0.75f, 0.5f)), 0, 1e-5f);
  shelf.transform().setLocalPosition({-2, 0, 0});  // the cup goes with its parent
  EXPECT_GT(glm::distance(cup.transform().position(), glm::vec3(1, 2, 0)), 1.0f);
  // The shelf must return to where it was, or the world pose kept by the next step would not be
  // the one expectPose looks for.
  shelf.transform().setLocalPosition({3, 1, 0});
  cup.transform().setParent(nullptr, true);
  expectPose("back at the root");
}

TEST_F(Lifecycle, ParentingAnObjectUnderItsOwnDescendantIsRefused) {
  SceneObject& a = engine.createObject("a");
  SceneObject& b = engine.createObject("b", &a.transform());
  SceneObject& c = engine.createObject("c", &b.transform());
  a.transform().setLocalPosition({1, 0, 0});
  // Tries the child, the grandchild and the object itself; each would close a loop in the
  // hierarchy. After a refused call all parents and the position must be as before.
  for (SceneObject* under : {&b, &c, &a}) {
    a.transform().setParent(&under->transform(), true);
    EXPECT_EQ(a.transform().parent(), nullptr);
    EXPECT_EQ(b.transform().parent(), &a.transform());
    EXPECT_EQ(c.transform().parent(), &b.transform());
    EXPECT_EQ(a.transform().position(), glm::vec3(1, 0, 0));
  }
  const auto roots = engine.roots();
  // Exactly one entry: a refused call must neither drop the object from the roots nor list it
  // twice.
  EXPECT_EQ(std::count(roots.begin(), roots.end(), &a.transform()), 1);
}

// One frame runs its stages in the engine's fixed order, and time scale 0 holds the fixed steps.

// Notes every stage hook it is given, next to the behaviours' own notes.
class StageProbe : public System {
 public:
  // Counted apart from the journal, so tests can clear the journal and still compare step totals.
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

// The coroutine gives up control before it writes, so its line shows where in a frame the engine
// resumes waiting routines.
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
    // The engine takes ownership of the probe; tests get it back with engine.system<StageProbe>().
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
  // At 1/60 s this frame is shorter than the 0.02 s step, so no fixed step is due yet. The 0.02 s
  // frame below brings the sum to about 0.037 s, which gives exactly one "sys:fixed".
  engine.frame(1.0f / 60);  // starts everything; the timed call and the sequence fall due next frame
  r.invoke("Ping", 0.0f);
  s.startRoutine(s.step());
  engine.destroy(gone);
  journal().clear();
  engine.frame(0.02f);
  // "g" was destroyed before this frame, yet still gets update and late; disable and destroy
  // follow after the late stage and before the systems' endOfFrame. The timed call and the routine
  // both come after all updates.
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
  // Game time stands still, so no step falls due, while update goes on once per frame and realtime
  // grows by the unscaled 0.02 s.
  EXPECT_EQ(probe->fixedSteps, before);
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "r:update"), 10);
  EXPECT_GT(engine.time().realtime, 0.2f - 1e-4f);
  engine.time().timeScale = 1;
  engine.frame(0.02f);
  // One step and no more: the ten held frames must not have piled up steps to catch up on.
  EXPECT_EQ(probe->fixedSteps, before + 1);
}

// Fixed steps follow game time: a frame runs the steps that have fallen due and carries the rest;
// a long frame (a stall) is clamped, and runs at most the cap of steps.
struct SteppingCase {
  const char* name;
  float frameDt;
  int frames;
  int fixedSteps;    // in all
  double gameTime;   // reached in all
};
// GoogleTest finds this overload by its parameter type and prints the case's name instead of the
// raw bytes of the struct.
void PrintTo(const SteppingCase& c, std::ostream* os) { *os << c.name; }

// FrameOrder already derives from Test, so only the parameter interface is added. TestWithParam
// would bring in Test a second time.
class FrameStepping : public FrameOrder, public ::testing::WithParamInterface<SteppingCase> {};

TEST_P(FrameStepping, RunsTheDueFixedStepsAndCarriesTheRest) {
  const SteppingCase& c = GetParam();
  auto* probe = engine.system<StageProbe>();
  ASSERT_NE(probe, nullptr);
  for (int i = 0; i < c.frames; ++i) engine.frame(c.frameDt);
  EXPECT_EQ(probe->fixedSteps, c.fixedSteps);
  EXPECT_NEAR(engine.time().time, c.gameTime, 1e-5);
  // Fixed time may lag behind game time by the carried rest, but must not run ahead of it.
  EXPECT_LE(engine.time().fixedTime, engine.time().time + 1e-6);
}

// Totals are over all frames of a case. Two frames of 0.05 s make 0.10 s, so five steps of 0.02 s;
// without the carry it would be two each, four in all. A stall gives 0.3333 / 0.02 = 16.7, so 16
// whole steps. The names become part of the test names, so they must be unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, FrameStepping,
                         ::testing::Values(
                             // 0.05 s: two steps, 0.01 s carried; the next frame's carry makes three.
                             SteppingCase{"one_frame_of_50ms", 0.05f, 1, 2, 0.05},
                             SteppingCase{"two_frames_of_50ms", 0.05f, 2, 5, 0.10},
                             SteppingCase{"frame_of_one_step", 0.02f, 3, 3, 0.06},
                             SteppingCase{"frame_shorter_than_a_step", 0.01f, 1, 0, 0.01},
                             // A 1 s stall counts as a third of a second: 16 steps at the most, and what is still due
                             // after the cap is dropped, not carried into the next frame.
                             SteppingCase{"stall_of_one_second", 1.0f, 1, 16, 0.3333},
                             SteppingCase{"two_stalls", 1.0f, 2, 32, 0.6666}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ph::test
