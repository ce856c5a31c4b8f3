// The action-handler selection: a fresh press selects the object under it whose sprites reach the
// highest sorting order, and that object alone hears press, hold (when draggable) and release.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "scenes/scene_file_fixture.h"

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

class TouchControllerTest : public SceneFileFixture {
 protected:
  void open() {
    SceneFileFixture::open(std::string(PH_TEST_DIR) + "/input/fixtures/action_handlers.json");
    // Every handler counts what it hears.
    for (ActionHandler* h : engine().findAll<ActionHandler>()) {
      Heard& heard = heard_[h->object().name()];
      h->OnMouseDown = [&heard] { heard.down++; };
      h->OnMouseDrag = [&heard] { heard.drag++; };
      h->OnMouseUp = [&heard] { heard.up++; };
    }
    log::clearCapture();
  }
  // Presses at a world point, holds for `held` more frames and lets go.
  void pressHoldRelease(glm::vec2 world, int held) {
    press(world);
    frames(held);
    release();
  }
  Heard heard(const std::string& name) { return heard_[name]; }
  static int lines(const std::string& text) {
    int n = 0;
    for (const auto& l : log::captured()) n += l.text == text;
    return n;
  }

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
  press({-4.0f, 0.0f});
  TouchController::IsStop = true;
  release();
  EXPECT_EQ(heard("still"), (Heard{1, 0, 0}));
}

TEST_F(TouchControllerTest, ASelectionRemovedWhileHeldIsForgotten) {
  open();
  SceneObject* high = engine().find("high");
  ASSERT_NE(high, nullptr);
  high->getComponent<ActionHandler>()->OnMouseDown = [high] { Engine::get().destroy(*high); };
  pressHoldRelease({0.0f, 0.0f}, 3);
  EXPECT_EQ(engine().find("high"), nullptr);
  EXPECT_EQ(heard("high"), Heard{});  // no hold or release reaches the removed object
  EXPECT_EQ(lines("Object Selected high"), 1);
}

}  // namespace
}  // namespace playhouse::test
