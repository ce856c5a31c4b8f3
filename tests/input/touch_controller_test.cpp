// The action-handler selection: a fresh press selects the object under it whose sprites reach the
// highest sorting order, and that object alone hears press, hold (when draggable) and release.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "game/game.h"
#include "input/input.h"
#include "platform/core/core.h"
#include "platform/core/statics.h"
#include "platform/host/runtime.h"
#include "platform/input/input.h"
#include "platform/render/render.h"

namespace playhouse::test {
namespace {

using namespace ph;

struct Heard {
  int down = 0, drag = 0, up = 0;
  bool operator==(const Heard&) const = default;
};
void PrintTo(const Heard& h, std::ostream* os) {
  *os << "{down " << h.down << ", drag " << h.drag << ", up " << h.up << "}";
}

class TouchControllerTest : public ::testing::Test {
 protected:
  static RuntimeOptions options() {
    RuntimeOptions o;
    o.contentDir = PH_CONTENT_DIR;
    o.prefsFile = ":memory:";
    return o;
  }
  TouchControllerTest() : runtime_(options(), [] { ph::registerGameClasses(); }) {
    Statics::resetAll();
    log::setEcho(false);
  }
  ~TouchControllerTest() override { Statics::resetAll(); }

  void open() {
    ASSERT_EQ(runtime_.start(std::string(PH_TEST_DIR) + "/input/fixtures/action_handlers.json"), "");
    frames(1);
    // Every handler counts what it hears.
    for (ActionHandler* h : runtime_.engine().findAll<ActionHandler>()) {
      Heard& heard = heard_[h->object().name()];
      h->OnMouseDown = [&heard] { heard.down++; };
      h->OnMouseDrag = [&heard] { heard.drag++; };
      h->OnMouseUp = [&heard] { heard.up++; };
    }
    log::clearCapture();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) runtime_.engine().frame(1.0f / 60.0f);
  }
  // Presses at a world point, holds for `held` more frames and lets go.
  void pressHoldRelease(glm::vec2 world, int held) {
    const glm::vec3 s = Camera::main()->worldToScreen({world.x, world.y, 0.0f});
    Input::current()->fingerDown(0, s.x, s.y);
    frames(1);
    frames(held);
    Input::current()->fingerUp(0);
    frames(1);
  }
  Heard heard(const std::string& name) { return heard_[name]; }
  static int lines(const std::string& text) {
    int n = 0;
    for (const auto& l : log::captured()) n += l.text == text;
    return n;
  }

  Runtime runtime_;
  std::map<std::string, Heard> heard_;
};

TEST_F(TouchControllerTest, TheHighestOrderInTheHierarchyWinsAndAloneHearsPressHoldAndRelease) {
  open();
  pressHoldRelease({0.0f, 0.0f}, 4);
  // "high" draws itself at 1 over "low" at 3, but its hidden badge reaches 8.
  EXPECT_EQ(heard("high"), (Heard{1, 4, 1}));
  EXPECT_EQ(heard("low"), Heard{});
  EXPECT_EQ(lines("Object Selected high"), 1);

  // Outside the small one only the big one lies under the finger.
  pressHoldRelease({0.8f, 0.8f}, 2);
  EXPECT_EQ(heard("low"), (Heard{1, 2, 1}));
  EXPECT_EQ(heard("high"), (Heard{1, 4, 1}));
}

TEST_F(TouchControllerTest, PressesThatSelectNothingSayNothingSelected) {
  open();
  struct Case {
    const char* what;
    glm::vec2 at;
  };
  for (const Case& c : {Case{"every sprite at order 0", {4.0f, 0.0f}}, Case{"no collider", {0.0f, -4.0f}}}) {
    log::clearCapture();
    pressHoldRelease(c.at, 2);
    EXPECT_EQ(lines("Nothing Selected "), 1) << c.what;
  }
  EXPECT_EQ(heard("flat"), Heard{});
}

TEST_F(TouchControllerTest, AHandlerThatIsNotDraggableHearsOnlyPressAndRelease) {
  open();
  pressHoldRelease({-4.0f, 0.0f}, 10);
  EXPECT_EQ(heard("still"), (Heard{1, 0, 1}));
}

TEST_F(TouchControllerTest, AnObjectWithoutHandlerIsSelectedAndNothingIsCalled) {
  open();
  pressHoldRelease({-4.0f, 3.0f}, 2);
  EXPECT_EQ(lines("Object Selected plain"), 1);
  for (const auto& [name, h] : heard_) EXPECT_EQ(h, Heard{}) << name;
}

TEST_F(TouchControllerTest, APressOnAControlIsLeftToTheUi) {
  open();
  pressHoldRelease({6.0f, 3.5f}, 2);  // under the button's corner of the screen
  EXPECT_EQ(heard("under_button"), Heard{});
  EXPECT_EQ(lines("Nothing Selected "), 0);
}

TEST_F(TouchControllerTest, WhileStoppedPressesAndReleasesAreIgnored) {
  TouchController::IsStop = true;
  open();
  EXPECT_FALSE(TouchController::IsStop);  // the first frame clears it

  TouchController::IsStop = true;
  pressHoldRelease({0.0f, 0.0f}, 3);
  EXPECT_EQ(heard("high"), Heard{});
  EXPECT_TRUE(log::captured().empty());

  // Stopped while a selection is held: the release is not heard either.
  TouchController::IsStop = false;
  const glm::vec3 s = Camera::main()->worldToScreen({-4.0f, 0.0f, 0.0f});
  Input::current()->fingerDown(0, s.x, s.y);
  frames(1);
  TouchController::IsStop = true;
  Input::current()->fingerUp(0);
  frames(1);
  EXPECT_EQ(heard("still"), (Heard{1, 0, 0}));
}

TEST_F(TouchControllerTest, ASelectionRemovedWhileHeldIsForgotten) {
  open();
  SceneObject* high = runtime_.engine().find("high");
  ASSERT_NE(high, nullptr);
  high->getComponent<ActionHandler>()->OnMouseDown = [high] { Engine::get().destroy(*high); };
  pressHoldRelease({0.0f, 0.0f}, 3);
  EXPECT_EQ(runtime_.engine().find("high"), nullptr);
  EXPECT_EQ(heard("high"), Heard{});  // no hold or release reaches the removed object
  EXPECT_EQ(lines("Object Selected high"), 1);
}

}  // namespace
}  // namespace playhouse::test
