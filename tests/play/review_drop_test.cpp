// Drops where the way back, the point choice or the ground search decides the outcome.
#include "play_fixture.h"

namespace playtest {
namespace {

class ReviewDropTest : public PlayFixture {
 protected:
  Transform* parentOf(Interactable& it) { return it.transform().parent(); }
};

// A cup that starts on a shelf point high on a wall with no floor below it anywhere. Another cup
// now holds its point; let go over nothing, it flies back, finds its spot taken, is dropped again
// there, finds nothing again: it stays at its start, free and within reach, instead of flying back
// over and over without end.
TEST_F(ReviewDropTest, AFlightBackOntoATakenSpotWithNothingBelowEndsAtTheStart) {
  for (const bool downwards : {true, false}) {
    SCOPED_TRACE(downwards ? "searching below" : "falling straight to the ground");
    PlacingObjectData& shelf = area("wall_shelf", {0, 2}, {1, 0.5f}, {{0, 0}});
    Interactable& cup = item("cup", {0, 2}, 6, 0.4f, shelf.arrayOfPoints[0].get());
    cup.ChildOfPAO = true;
    cup.isCheckDownwards = downwards;
    frames(1);
    press({0, 2});
    ASSERT_EQ(ItemMover::selectedItem.get(), &cup.object());
    item("other_cup", {0, 2}, 6, 0.4f, shelf.arrayOfPoints[0].get()).ChildOfPAO = true;
    moveTo({6, 3});
    release();
    seconds(1.0f);
    EXPECT_NEAR(cup.transform().position().x, 0, 1e-4);
    EXPECT_NEAR(cup.transform().position().y, 2, 1e-4);
    EXPECT_FALSE(cup.ChildOfPAO);
    EXPECT_EQ(cup.spriteSet().front()->sortingLayer, "Default");
    EXPECT_FALSE(ItemMover::stop);
    press({0, 2});
    EXPECT_NE(ItemMover::selectedItem.get(), nullptr);  // one of the two cups: both are within reach
    release();
    seconds(0.1f);
    engine().destroy(shelf.object());
    engine().destroy(cup.object());
    frames(1);
  }
}

}  // namespace
}  // namespace playtest
