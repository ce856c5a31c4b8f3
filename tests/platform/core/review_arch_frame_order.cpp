// One frame runs its stages in the engine's fixed order, and time scale 0 holds the fixed steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/core/probes.h"

namespace ph::test {
namespace {

// Notes every stage hook it is given, next to the behaviours' own notes.
class StageProbe : public System {
 public:
  // Counted apart from the journal, so that a test can compare steps across a journal clear.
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

// The first resume comes a frame after the start, so the note shows where in a frame waiting
// sequences go on.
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
    // The engine takes ownership; tests reach the probe again through engine.system<StageProbe>().
    engine.addSystem(std::make_unique<StageProbe>());
  }
  Engine engine;
};

// The journal is cleared after the setup, so it holds the second frame alone. The destroyed object
// still gets its update and late update in that frame; its disable and destroy come after all late
// updates and before the end-of-frame hook.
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

// The ten held frames add 10 x 0.02 = 0.2 seconds of real time, less a small allowance for
// rounding, while the fixed step count stands still.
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
  // Exactly one step follows when time runs again: the 0.2 seconds spent at scale 0 are not caught
  // up, which would have given several steps at once.
  engine.frame(0.02f);
  EXPECT_EQ(probe->fixedSteps, before + 1);
}

}  // namespace
}  // namespace ph::test
