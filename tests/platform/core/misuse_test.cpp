// Programming errors at the engine's entry points stop a debug build with a line naming the
// misuse, where they would otherwise corrupt the object lists or pass silently.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/core/probes.h"
#include "support/emulator.h"

namespace ph::test {
namespace {

// Each test makes its own engine, so an object left half destroyed by one test does not reach the
// next. The style of the death tests is set once for the suite, before the first of them runs.
class Misuse : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, deathTestStyle()); }
  void SetUp() override {
    registerProbes();
    journal().clear();
    log::clearCapture();
  }
  Engine engine;
};

// destroy() takes effect at the end of the frame, so a frame has to run before the handle reads as
// empty.
TEST_F(Misuse, AHandleToAnObjectThatIsGone) {
  Ref<SceneObject> ref = &engine.createObject("a");
  engine.destroy(*ref);
  engine.frame(0.1f);
  ASSERT_FALSE(ref);
#ifdef NDEBUG
  // Without the debug check the call below would go through a null pointer, so a release build
  // leaves here.
  GTEST_SKIP() << "a release build logs the misuse and then reaches through the null pointer";
#endif
  EXPECT_DEATH((void)ref->name(), "a handle used after its object is gone");
}

// No frame runs after destroy(), so the object is still in memory and only marked. In a debug
// build the death statement runs in a child process and leaves this process's engine as it was.
TEST_F(Misuse, AComponentAddedToADestroyedObject) {
  SceneObject& o = engine.createObject("a");
  engine.destroy(o);
  EXPECT_DEBUG_DEATH(o.addComponent<Recorder>(), "a component added to the destroyed object 'a'");
}

// Destroying the parent marks its child as well, which is why moving the child out from under it
// counts as misuse too. The three calls are independent: in a debug build each one runs in its own
// child process.
TEST_F(Misuse, ParentingToOrFromADestroyedObject) {
  SceneObject& dying = engine.createObject("dying");
  SceneObject& child = engine.createObject("child", &dying.transform());
  SceneObject& live = engine.createObject("live");
  engine.destroy(dying);
  EXPECT_DEBUG_DEATH(live.transform().setParent(&dying.transform()),
                     "setParent of 'live' to the destroyed object 'dying'");
  EXPECT_DEBUG_DEATH(child.transform().setParent(nullptr), "setParent on the destroyed object 'child'");
  EXPECT_DEBUG_DEATH(engine.createObject("late", &dying.transform()),
                     "createObject\\(\"late\"\\) under the destroyed object 'dying'");
}

TEST_F(Misuse, DestroyingTwiceInOneFrameIsNoMisuse) {
  // Two callers may both decide an object goes (two triggers in one frame): the first one counts.
  SceneObject& o = engine.createObject("a");
  o.addComponent<Recorder>();
  engine.frame(0.1f);
  engine.destroy(o);
  engine.destroy(o);
  engine.frame(0.1f);
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "a:destroy"), 1);
}

// Runs a call from inside its per-frame step.
class Reentrant : public Behaviour {
  PH_CLASS(Reentrant, Behaviour)
  std::function<void()> call;
  // An empty std::function throws when called, so a step without a call does nothing.
  void update() override {
    if (call) call();
  }
};
void Reentrant::reflect(ClassBuilder<Reentrant>&) {}

TEST_F(Misuse, AFrameFromInsideAFrame) {
  auto& r = engine.createObject("r").addComponent<Reentrant>();
  r.call = [] { Engine::get().frame(0.1f); };
  EXPECT_DEBUG_DEATH(engine.frame(0.1f), "frame\\(\\) called from inside a frame");
}

// The builder returns an empty string, which stands for success, so the refusal can come only from
// the call being made inside a frame.
TEST_F(Misuse, ReplacingTheSceneFromInsideAFrame) {
  engine.buildList() = {"first"};
  engine.setSceneBuilder([](const SceneInfo&) { return std::string(); });
  auto& r = engine.createObject("r").addComponent<Reentrant>();
  std::string error;
  r.call = [&] { error = Engine::get().loadSceneNow(0); };
  // In a debug build the frame runs in the child process, so what it writes to error is lost here;
  // the text is therefore compared in a release build only.
  EXPECT_DEBUG_DEATH(engine.frame(0.1f), "loadSceneNow called from inside a frame; use loadScene");
#ifdef NDEBUG
  EXPECT_EQ(error, "the scene cannot be replaced from inside a frame; use loadScene");
  EXPECT_NE(engine.find("r"), nullptr) << "the running step's object was not freed under it";
#endif
  // The step is emptied while its object still exists, since the load that follows replaces the
  // scene the object belongs to.
  r.call = nullptr;
  EXPECT_EQ(engine.loadSceneNow(0), "") << "between frames it is the way to replace the scene";
}

}  // namespace
}  // namespace ph::test
