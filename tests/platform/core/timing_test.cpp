// Timed calls and timed sequences against game time, real time and time scale 0; events.
#include <gtest/gtest.h>

#include "platform/core/engine_internal.h"
#include "platform/core/probes.h"

namespace ph::test {
namespace {

// The journal is shared by the whole process and is cleared for each test, so the counts begin at
// zero.
class Timing : public ::testing::Test {
 protected:
  void SetUp() override {
    registerProbes();
    journal().clear();
    log::clearCapture();
  }
  // With the default step, n frames advance real time by n tenths of a second, and game time
  // equally at time scale 1.
  void frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) engine.frame(dt);
  }
  int count(const std::string& line) const { return int(std::count(journal().begin(), journal().end(), line)); }
  Engine engine;
};

// After three frames 0.3 seconds have passed, short of 0.35; the fourth reaches 0.4 and runs the
// call. Five more frames show that it does not repeat.
TEST_F(Timing, TimedCallRunsAfterItsDelayInGameTime) {
  auto& r = engine.createObject("r").addComponent<Recorder>();
  r.invoke("Ping", 0.35f);
  frames(3);
  EXPECT_EQ(count("r:ping"), 0);
  frames(1);
  EXPECT_EQ(count("r:ping"), 1);
  frames(5);
  EXPECT_EQ(count("r:ping"), 1);
}

TEST_F(Timing, TimeScaleZeroHoldsGameTimeButNotRealTime) {
  struct Waiter : Behaviour {
    int gameDone = 0, realDone = 0, framesSeen = 0;
    Routine game() {
      co_await wait::seconds(0.2);
      gameDone++;
    }
    Routine real() {
      co_await wait::realSeconds(0.2);
      realDone++;
    }
    Routine perFrame() {
      for (;;) {
        co_await wait::frame();
        framesSeen++;
      }
    }
  };
  SceneObject& o = engine.createObject("w");
  auto& w = o.addComponent<Waiter>();
  auto& r = o.addComponent<Recorder>();
  engine.frame(0.1f);
  engine.time().timeScale = 0;
  w.startRoutine(w.game());
  w.startRoutine(w.real());
  w.startRoutine(w.perFrame());
  r.invoke("Ping", 0.1f);
  frames(5);
  EXPECT_EQ(w.gameDone, 0);
  EXPECT_EQ(w.realDone, 1);
  EXPECT_EQ(w.framesSeen, 5);
  EXPECT_EQ(count("w:ping"), 0);
  EXPECT_NEAR(engine.time().time, 0.1, 1e-6);
  engine.time().timeScale = 1;
  // Three frames at scale 1 add 0.3 seconds of game time, which covers both the wait of 0.2 and
  // the delay of 0.1.
  frames(3);
  EXPECT_EQ(w.gameDone, 1);
  EXPECT_EQ(count("w:ping"), 1);
}

// Deactivating and destroying differ: the first ends the sequence for good but leaves the
// repeating call pending, the second removes that call as well.
TEST_F(Timing, SequencesStopWithTheirObjectAndTimedCallsGoWithTheirBehaviour) {
  struct Looper : Behaviour {
    int steps = 0;
    Routine loop() {
      for (;;) {
        steps++;
        co_await wait::seconds(0.1);
      }
    }
  };
  SceneObject& o = engine.createObject("l");
  auto& l = o.addComponent<Looper>();
  auto& r = o.addComponent<Recorder>();
  engine.frame(0.1f);
  l.startRoutine(l.loop());
  r.invokeRepeating("Ping", 0.1f, 0.1f);
  frames(2);
  // The count is taken just before deactivation and must stay the same, both while the object is
  // inactive and after it is active again.
  const int before = l.steps;
  o.setActive(false);  // deactivation stops sequences (timed calls go on, as the platform does)
  frames(3);
  EXPECT_EQ(l.steps, before);
  o.setActive(true);
  frames(2);
  EXPECT_EQ(l.steps, before);               // not resumed
  EXPECT_FALSE(l.startRoutine(Routine{}));  // an empty sequence starts nothing
  EXPECT_GT(EngineAccess::pendingInvokeCount(engine), 0u);
  engine.destroy(o);
  frames(2);
  EXPECT_EQ(EngineAccess::pendingInvokeCount(engine), 0u);
}

// Calling go() only creates the sequence; its body waits for startRoutine to accept it. That is
// why ran is still false after the refusal.
TEST_F(Timing, StartingASequenceOnAnInactiveObjectWarnsAndDoesNothing) {
  struct S : Behaviour {
    bool ran = false;
    Routine go() {
      ran = true;
      co_return;
    }
  };
  SceneObject& o = engine.createObject("idle");
  auto& s = o.addComponent<S>();
  o.setActive(false);
  EXPECT_FALSE(s.startRoutine(s.go()));
  EXPECT_FALSE(s.ran);
  EXPECT_TRUE(log::contains("A timed sequence couldn't be started"));
}

// The name is looked up when invoke is called, not when the delay ends, so nothing is pending even
// before a frame has run.
TEST_F(Timing, UnknownStepIsWarnedAndSkipped) {
  auto& r = engine.createObject("r").addComponent<Recorder>();
  r.invoke("NoSuchStep", 0.1f);
  EXPECT_EQ(EngineAccess::pendingInvokeCount(engine), 0u);
  EXPECT_TRUE(log::contains("Recorder.NoSuchStep"));
}

// Starting runs the body at once up to its first wait, through the nested call, so two lines are
// there before the next frame. The inner wait of 0.15 ends in the second frame, at 0.2, and the
// outer sequence goes on in that same frame.
TEST_F(Timing, NestedSequenceRunsToItsEndBeforeTheOuterGoesOn) {
  struct N : Behaviour {
    std::vector<std::string> log;
    Routine inner() {
      log.push_back("inner-start");
      co_await wait::seconds(0.15);
      log.push_back("inner-end");
    }
    Routine outer() {
      log.push_back("outer-start");
      co_await inner();
      log.push_back("outer-end");
    }
  };
  auto& n = engine.createObject("n").addComponent<N>();
  engine.frame(0.1f);
  n.startRoutine(n.outer());
  EXPECT_EQ(n.log, (std::vector<std::string>{"outer-start", "inner-start"}));
  frames(2);
  EXPECT_EQ(n.log, (std::vector<std::string>{"outer-start", "inner-start", "inner-end", "outer-end"}));
}

// Keeps a pointer to the event so that a handler can remove itself while it is being called.
struct Listener {
  Event<int>* event = nullptr;
  std::vector<std::string>* out = nullptr;
  std::string name;
  void once(int v) {
    out->push_back(name + std::to_string(v));
    event->remove(this, &Listener::once);
  }
  void always(int v) { out->push_back(name + std::to_string(v)); }
};

// b leaves during the first raise. c comes after it in the list and must still be called in that
// raise, neither skipped nor called twice; the second raise reaches a and c alone.
TEST(EventTest, HandlerUnsubscribingItselfDuringARaiseDisturbsNothing) {
  Event<int> e;
  std::vector<std::string> out;
  Listener a{&e, &out, "a"}, b{&e, &out, "b"}, c{&e, &out, "c"};
  e.add(&a, &Listener::always);
  e.add(&b, &Listener::once);
  e.add(&c, &Listener::always);
  e.raise(1);
  e.raise(2);
  EXPECT_EQ(out, (std::vector<std::string>{"a1", "b1", "c1", "a2", "c2"}));
  EXPECT_EQ(e.size(), 2u);
}

// Adding the same handler twice makes two entries and one remove takes off one of them, so a
// single line is left.
TEST(EventTest, RemoveTakesTheLastOfTwiceAddedHandlers) {
  Event<int> e;
  std::vector<std::string> out;
  Listener a{&e, &out, "a"};
  e.add(&a, &Listener::always);
  e.add(&a, &Listener::always);
  e.remove(&a, &Listener::always);
  e.raise(7);
  EXPECT_EQ(out, (std::vector<std::string>{"a7"}));
}

// The upper bound of the integer range is excluded: range(0, 3) gives 0, 1 or 2. An empty range
// such as (5, 5) returns its lower bound. For floats the test accepts both ends.
TEST(RandomTest, SeededSequenceRepeatsAndStaysInRange) {
  random::seed(42);
  std::vector<int> first;
  for (int i = 0; i < 20; ++i) first.push_back(random::range(0, 3));
  random::seed(42);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(random::range(0, 3), first[std::size_t(i)]);
  for (int v : first) EXPECT_TRUE(v >= 0 && v < 3);
  EXPECT_EQ(random::range(5, 5), 5);
  for (int i = 0; i < 50; ++i) {
    const float f = random::range(-1.0f, 1.0f);
    EXPECT_TRUE(f >= -1.0f && f <= 1.0f);
  }
}

}  // namespace
}  // namespace ph::test
