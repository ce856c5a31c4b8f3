#include "platform/input/input.h"

#include <gtest/gtest.h>

namespace ph::test {
namespace {

class InputTest : public ::testing::Test {
 protected:
  Engine engine;
  Input& in = Input::install(engine);

  void step() { engine.frame(1.0f / 60.0f); }
  static std::vector<TouchPhase> phases() {
    std::vector<TouchPhase> out;
    for (const Touch& t : input::touches()) out.push_back(t.phase);
    return out;
  }
};

using P = TouchPhase;

TEST_F(InputTest, OneFingerPhasesAdvanceFrameByFrame) {
  in.fingerDown(0, 100, 200);
  EXPECT_EQ(input::touchCount(), 0) << "injected events wait for the next input stage";
  step();
  ASSERT_EQ(input::touchCount(), 1);
  EXPECT_EQ(input::getTouch(0).phase, P::Began);
  EXPECT_EQ(input::getTouch(0).position, glm::vec2(100, 200));

  step();  // resting finger
  EXPECT_EQ(phases(), std::vector<P>{P::Stationary});

  in.fingerMove(0, 110, 190);
  in.fingerMove(0, 120, 180);  // two moves in one frame: one Moved frame, the full delta
  step();
  EXPECT_EQ(phases(), std::vector<P>{P::Moved});
  EXPECT_EQ(input::getTouch(0).position, glm::vec2(120, 180));
  EXPECT_EQ(input::getTouch(0).deltaPosition, glm::vec2(20, -20));

  in.fingerMove(0, 120, 180);  // a move to the same point is no move
  step();
  EXPECT_EQ(phases(), std::vector<P>{P::Stationary});
  EXPECT_EQ(input::getTouch(0).deltaPosition, glm::vec2(0, 0));

  in.fingerUp(0);
  step();
  EXPECT_EQ(phases(), std::vector<P>{P::Ended});
  step();
  EXPECT_EQ(input::touchCount(), 0);
}

TEST_F(InputTest, DownAndUpInOneFrameStillShowBothPhases) {
  // A tap arriving between two frames must not vanish: began, then ended a frame later.
  in.fingerDown(3, 10, 10);
  in.fingerUp(3);
  in.fingerDown(3, 20, 20);  // and the same finger again
  step();
  EXPECT_EQ(phases(), std::vector<P>{P::Began});
  step();
  EXPECT_EQ(phases(), std::vector<P>{P::Ended});
  step();
  EXPECT_EQ(phases(), std::vector<P>{P::Began});
  EXPECT_EQ(input::getTouch(0).position, glm::vec2(20, 20));
}

TEST_F(InputTest, CancelEndsWithCanceledPhase) {
  in.fingerDown(0, 1, 1);
  step();
  in.fingerCancel(0);
  step();
  EXPECT_EQ(phases(), std::vector<P>{P::Canceled});
  EXPECT_TRUE(input::pointerUp());
  EXPECT_TRUE(input::pointerCanceled());
  step();
  EXPECT_EQ(input::touchCount(), 0);
}

TEST_F(InputTest, AppPauseCancelsEveryFinger) {
  in.fingerDown(0, 1, 1);
  in.fingerDown(1, 2, 2);
  step();
  engine.setAppPaused(true);
  step();
  EXPECT_EQ(phases(), (std::vector<P>{P::Canceled, P::Canceled}));
}

TEST_F(InputTest, FingersAreListedOldestFirst) {
  in.fingerDown(7, 1, 1);
  step();
  in.fingerDown(2, 2, 2);
  step();
  ASSERT_EQ(input::touchCount(), 2);
  EXPECT_EQ(input::getTouch(0).fingerId, 7);
  EXPECT_EQ(input::getTouch(1).fingerId, 2);
  EXPECT_EQ(input::getTouch(1).phase, P::Began);
  EXPECT_EQ(input::getTouch(5).fingerId, 0) << "out of range gives an empty touch";

  in.fingerUp(7);
  step();
  step();
  ASSERT_EQ(input::touchCount(), 1);
  EXPECT_EQ(input::getTouch(0).fingerId, 2);
}

TEST_F(InputTest, MultiTouchOffReportsOnlyTheFirstFinger) {
  input::setMultiTouchEnabled(false);
  in.fingerDown(0, 1, 1);
  step();
  in.fingerDown(1, 2, 2);
  step();
  ASSERT_EQ(input::touchCount(), 1);
  EXPECT_EQ(input::getTouch(0).fingerId, 0);

  // The ignored finger stays ignored after the first lifts; a new finger is seen.
  in.fingerUp(0);
  step();
  step();
  EXPECT_EQ(input::touchCount(), 0);
  in.fingerDown(2, 3, 3);
  step();
  ASSERT_EQ(input::touchCount(), 1);
  EXPECT_EQ(input::getTouch(0).fingerId, 2);
}

TEST_F(InputTest, MultiTouchSwitchKeepsItsValueAndHidesExtraFingers) {
  in.fingerDown(0, 1, 1);
  in.fingerDown(1, 2, 2);
  step();
  EXPECT_EQ(input::touchCount(), 2);
  input::setMultiTouchEnabled(false);
  EXPECT_EQ(input::touchCount(), 1);
  step();
  step();
  EXPECT_EQ(input::touchCount(), 1);
  EXPECT_FALSE(input::multiTouchEnabled());
  input::setMultiTouchEnabled(true);
  EXPECT_EQ(input::touchCount(), 2);
}

TEST_F(InputTest, PrimaryPointerFollowsTheFirstFinger) {
  EXPECT_FALSE(input::pointerHeld());
  in.fingerDown(0, 50, 60);
  step();
  EXPECT_TRUE(input::pointerDown());
  EXPECT_TRUE(input::pointerHeld());
  EXPECT_EQ(input::pointerPosition(), glm::vec2(50, 60));

  in.fingerDown(1, 500, 500);  // a second finger does not move the pointer
  in.fingerMove(0, 70, 80);
  step();
  EXPECT_FALSE(input::pointerDown());
  EXPECT_TRUE(input::pointerHeld());
  EXPECT_EQ(input::pointerPosition(), glm::vec2(70, 80));

  in.fingerUp(0);
  step();
  EXPECT_TRUE(input::pointerUp());
  EXPECT_FALSE(input::pointerHeld());
  EXPECT_EQ(input::pointerPosition(), glm::vec2(70, 80)) << "the last point stays";

  // The second finger, still down, does not become the pointer; the next new finger does.
  in.fingerMove(1, 510, 510);
  step();
  EXPECT_FALSE(input::pointerHeld());
  EXPECT_FALSE(input::pointerUp());
  in.fingerDown(2, 5, 5);
  step();
  EXPECT_TRUE(input::pointerDown());
  EXPECT_EQ(input::pointerPosition(), glm::vec2(5, 5));
}

TEST_F(InputTest, KeysGoDownHeldAndUp) {
  struct Case {
    const char* name;
    Key key;
  };
  for (Case c : {Case{"escape", Key::Back}, Case{"Back", Key::Back}, Case{"r", Key::R}, Case{"SPACE", Key::Space}}) {
    SCOPED_TRACE(c.name);
    auto k = keyFromName(c.name);
    ASSERT_TRUE(k.has_value());
    EXPECT_EQ(*k, c.key);
    in.keyDown(*k);
    step();
    EXPECT_TRUE(input::getKeyDown(c.key));
    EXPECT_TRUE(input::getKey(c.key));
    step();
    EXPECT_FALSE(input::getKeyDown(c.key));
    EXPECT_TRUE(input::getKey(c.key));
    in.keyUp(*k);
    step();
    EXPECT_TRUE(input::getKeyUp(c.key));
    EXPECT_FALSE(input::getKey(c.key));
    step();
    EXPECT_FALSE(input::getKeyUp(c.key));
  }
  EXPECT_FALSE(keyFromName("q").has_value());
}

TEST_F(InputTest, KeyPressedBetweenFramesIsSeenForAFrame) {
  in.keyDown(Key::Back);
  in.keyUp(Key::Back);
  step();
  EXPECT_TRUE(input::getKeyDown(Key::Back));
  step();
  EXPECT_TRUE(input::getKeyUp(Key::Back));
  EXPECT_FALSE(input::getKey(Key::Back));
}

TEST(InputWithoutService, ReadsAsEmpty) {
  Engine engine;
  EXPECT_EQ(input::touchCount(), 0);
  EXPECT_FALSE(input::pointerHeld());
  EXPECT_FALSE(input::getKeyDown(Key::Back));
  input::setMultiTouchEnabled(false);  // no service: nothing to switch, no crash
}

// What a phone sends through SDL, as the window host forwards it to the input model: the app
// leaving for the background with fingers down, fingers whose end never comes, several fingers
// in one frame, and the back key's quick press.
using PhoneInput = InputTest;

TEST_F(PhoneInput, BackgroundCancelsHeldFingersAndTheirLateEventsAreIgnored) {
  in.fingerDown(1, 100, 100);
  in.fingerDown(2, 300, 300);
  step();
  engine.setAppPaused(true);  // SDL_APP_WILLENTERBACKGROUND
  engine.setAppPaused(true);  // and the window's minimised event: one pause
  step();
  EXPECT_EQ(phases(), (std::vector<P>{P::Canceled, P::Canceled}));
  EXPECT_TRUE(input::pointerCanceled()) << "no click follows a touch the system took away";
  engine.setAppPaused(false);  // SDL_APP_DIDENTERFOREGROUND
  // Events for the fingers from before the pause reach the model after it: nothing happens.
  in.fingerMove(1, 150, 150);
  in.fingerUp(2);
  step();
  EXPECT_EQ(input::touchCount(), 0);
  EXPECT_FALSE(input::pointerHeld());
  EXPECT_FALSE(input::pointerUp());
  // The first touch after coming back is a fresh one.
  in.fingerDown(1, 50, 60);
  step();
  EXPECT_EQ(phases(), std::vector<P>{P::Began});
  EXPECT_TRUE(input::pointerDown());
  EXPECT_EQ(input::pointerPosition(), glm::vec2(50, 60));
}

TEST_F(PhoneInput, SeveralFingersInOneFrameEachKeepTheirOwnPlace) {
  // A child's whole hand: five fingers land between two frames, then lift in another order.
  for (int id = 1; id <= 5; ++id) in.fingerDown(id, 100.0f * id, 50.0f);
  step();
  ASSERT_EQ(input::touchCount(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(input::getTouch(i).fingerId, i + 1);
    EXPECT_EQ(input::getTouch(i).position, glm::vec2(100.0f * (i + 1), 50.0f));
    EXPECT_EQ(input::getTouch(i).phase, P::Began);
  }
  EXPECT_EQ(input::pointerPosition(), glm::vec2(100, 50)) << "the pointer is the first finger";
  in.fingerMove(3, 333, 60);
  in.fingerUp(3);
  in.fingerUp(5);
  step();
  EXPECT_EQ(phases(), (std::vector<P>{P::Stationary, P::Stationary, P::Ended, P::Stationary, P::Ended}));
  EXPECT_EQ(input::getTouch(2).position, glm::vec2(333, 60)) << "the last move counts before the end";
  EXPECT_TRUE(input::pointerHeld());
  step();
  ASSERT_EQ(input::touchCount(), 3);
  EXPECT_EQ(input::getTouch(2).fingerId, 4);
}

TEST_F(PhoneInput, TheBackKeysQuickPressIsSeenOnceAndNotHeld) {
  // The back key comes as a down and up pair, often between two frames.
  in.keyDown(Key::Back);
  in.keyUp(Key::Back);
  step();
  EXPECT_TRUE(input::getKeyDown(Key::Back));
  step();
  EXPECT_FALSE(input::getKeyDown(Key::Back));
  EXPECT_FALSE(input::getKey(Key::Back));
  step();
  EXPECT_FALSE(input::getKeyUp(Key::Back));
}

}  // namespace
}  // namespace ph::test
