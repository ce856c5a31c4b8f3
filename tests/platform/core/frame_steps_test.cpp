// Which behaviours the frame calls: every class with a per-frame step of its own, however it is
// declared, and in creation order; classes that keep the empty base steps are left out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/core/codec.h"

namespace ph::test {
namespace {

// Records which steps a frame calls and compares them with the expected order. Each step adds
// "object:step" to this one list, which lives as long as the program, so a test has to clear it
// before it runs a frame. The small classes below differ in how they come by a step: their own, a
// private one, one from a base, or none. One test reads the flags in the class information; the
// other two run frames.
std::vector<std::string>& calls() {
  static std::vector<std::string> list;
  return list;
}
// Uses the object's name, not the class's, so "private:late" is lateUpdate on the object
// "private".
void note(const Component& c, const char* step) { calls().push_back(c.name() + ":" + step); }

class Quiet : public Behaviour {
  PH_CLASS(Quiet, Behaviour)
  int taps = 0;
};
class Ticks : public Behaviour {
  PH_CLASS(Ticks, Behaviour)
  void update() override { note(*this, "update"); }
};
// Private overrides are still reached through the virtual function of the base, so access must not
// decide whether a step is found.
class TicksPrivately : public Behaviour {
  PH_CLASS(TicksPrivately, Behaviour)
 private:
  void update() override { note(*this, "update"); }
  void lateUpdate() override { note(*this, "late"); }
};
class TicksByBase : public Ticks {  // the step comes from its base
  PH_CLASS(TicksByBase, Ticks)
};
class LateOnly : public Behaviour {
  PH_CLASS(LateOnly, Behaviour)
  void lateUpdate() override { note(*this, "late"); }
};
// Left out of the flag test below, since its information is Quiet's; the frame has to call its
// update even so.
class Unreflected : public Quiet {  // no class information of its own: the base's says "no step"
 public:
  void update() override { note(*this, "update"); }
};

void Quiet::reflect(ClassBuilder<Quiet>& c) { c.field("taps", &Quiet::taps); }
void Ticks::reflect(ClassBuilder<Ticks>&) {}
void TicksPrivately::reflect(ClassBuilder<TicksPrivately>&) {}
void TicksByBase::reflect(ClassBuilder<TicksByBase>&) {}
void LateOnly::reflect(ClassBuilder<LateOnly>&) {}

TEST(FrameSteps, ClassInformationTellsWhichStepsAClassHas) {
  struct Case {
    const ClassInfo& info;
    bool update, late;
  };
  const Case cases[] = {{Quiet::staticClass(), false, false},
                        {Ticks::staticClass(), true, false},
                        {TicksPrivately::staticClass(), true, true},
                        {TicksByBase::staticClass(), true, false},
                        {LateOnly::staticClass(), false, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.info.hasUpdate, c.update) << c.info.name;
    EXPECT_EQ(c.info.hasLateUpdate, c.late) << c.info.name;
  }
}

// Two silent objects stand among the others, so leaving them out must not disturb the order.
TEST(FrameSteps, EveryClassWithAStepIsCalledInCreationOrder) {
  calls().clear();
  Engine engine;
  engine.createObject("quiet").addComponent<Quiet>();
  engine.createObject("private").addComponent<TicksPrivately>();
  engine.createObject("quiet2").addComponent<Quiet>();
  engine.createObject("byBase").addComponent<TicksByBase>();
  engine.createObject("late").addComponent<LateOnly>();
  engine.createObject("unreflected").addComponent<Unreflected>();
  engine.createObject("ticks").addComponent<Ticks>();
  engine.frame(0.1f);
  // All updates come before the first late update: "private" is created early, but its late step
  // follows the update of "ticks", the last object.
  EXPECT_EQ(calls(), (std::vector<std::string>{"private:update", "byBase:update", "unreflected:update", "ticks:update",
                                               "private:late", "late:late"}));
}

TEST(FrameSteps, DestroyedAndDisabledBehavioursAreNotCalledAndOthersKeepTheirOrder) {
  calls().clear();
  Engine engine;
  SceneObject& a = engine.createObject("a");
  a.addComponent<Ticks>();
  SceneObject& b = engine.createObject("b");
  b.addComponent<Ticks>();
  b.addComponent<Quiet>();
  auto& c = engine.createObject("c").addComponent<Ticks>();
  engine.frame(0.1f);
  engine.destroy(b);
  // Takes effect at once, unlike the destruction above: c is missing from the second frame while b
  // is still called.
  c.setEnabled(false);
  engine.frame(0.1f);  // b still runs this frame: it goes at the end of it
  engine.createObject("d").addComponent<Ticks>();
  // c keeps the place it got when it was created: it runs before d, although it is switched on
  // again after d was added.
  c.setEnabled(true);
  engine.frame(0.1f);
  EXPECT_EQ(calls(), (std::vector<std::string>{"a:update", "b:update", "c:update", "a:update", "b:update", "a:update",
                                               "c:update", "d:update"}));
}

}  // namespace
}  // namespace ph::test
