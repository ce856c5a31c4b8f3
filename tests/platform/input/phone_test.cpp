// What a phone sends through SDL, as the window host forwards it to the input model: the app
// leaving for the background with fingers down, fingers whose end never comes, several fingers
// in one frame, and the back key's quick press.
#include <gtest/gtest.h>

#include "platform/input/input.h"

namespace ph::test {
namespace {

class PhoneInput : public ::testing::Test {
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
