// Resets of play objects that carry, or sit on, other play objects.
#include "play_fixture.h"

namespace playtest {
namespace {

using ReviewResetTest = PlayFixture;

// A tray with a cup on its point, let go over nothing: it flies back and the cup comes with it.
TEST_F(ReviewResetTest, ATrayThatFliesBackKeepsTheCupItCarries) {
  ground("floor", {0, -2}, 6);
  Interactable& tray = item("tray", {0, 0}, 5, 1.0f);
  PlacingObjectData& top = area("tray_top", {0, 0.1f}, {1.0f, 0.4f}, {{0, 0}}, 5, &tray.transform());
  Interactable& cup = item("cup", {0, 0.1f}, 8, 0.3f, top.arrayOfPoints[0].get());
  cup.ChildOfPAO = true;
  allow(cup, top);
  frames(1);
  press({0, -0.3f});
  ASSERT_EQ(ItemMover::selectedItem.get(), &tray.object());
  moveTo({8, 3});  // past the floor's end: nothing below
  release();
  seconds(1.0f);
  EXPECT_EQ(tray.transform().position(), glm::vec3(0));
  EXPECT_EQ(cup.transform().parent(), top.arrayOfPoints[0].get());
  EXPECT_TRUE(cup.ChildOfPAO);
  EXPECT_NEAR(cup.transform().position().y, 0.1f, 1e-5);
  EXPECT_EQ(cup.spriteSet().front()->sortingLayer, "Default");
}

// The cup's starting point on the tray now holds another object: flying back with the tray, the
// cup takes the tray's free point, since the tray's area takes things again before its load is reset.
TEST_F(ReviewResetTest, ACupWhoseTraySpotIsTakenMovesToTheTraysFreePoint) {
  ground("floor", {0, -2}, 6);
  Interactable& tray = item("tray", {0, 0}, 5, 2.0f);
  PlacingObjectData& top = area("tray_top", {0, 0.1f}, {2.0f, 0.4f}, {{-0.5f, 0}, {0.5f, 0}}, 5, &tray.transform());
  Interactable& cup = item("cup", {0.5f, 0.1f}, 8, 0.3f, top.arrayOfPoints[1].get());
  cup.ChildOfPAO = true;
  allow(cup, top);
  Interactable& other = item("other", {-2, -2}, 8, 0.3f);
  allow(other, top);
  frames(1);
  dragDrop({0.5f, 0.1f}, {-0.5f, 0.1f});
  ASSERT_EQ(cup.transform().parent(), top.arrayOfPoints[0].get());
  dragDrop({-2, -2}, {0.5f, 0.1f});
  ASSERT_EQ(other.transform().parent(), top.arrayOfPoints[1].get());

  press({0, -0.6f});
  ASSERT_EQ(ItemMover::selectedItem.get(), &tray.object());
  moveTo({8, 3});  // past the floor's end: nothing below
  release();
  seconds(1.0f);
  EXPECT_EQ(tray.transform().position(), glm::vec3(0));
  EXPECT_EQ(cup.transform().parent(), top.arrayOfPoints[0].get());
  EXPECT_NEAR(other.transform().position().x, -2.0f, 1e-4);  // back on its own start
}

// Reset in place: an object still on its starting point counts as taking it, so it is dropped
// again where it stands and lands on the nearest free point of its area, its own; one whose
// point holds another object and that may not go on the area falls to the floor.
TEST_F(ReviewResetTest, AResetInPlaceDropsTheObjectAgain) {
  ground("floor", {0, -2}, 20);
  PlacingObjectData& t = area("table", {0, 0}, {4, 1}, {{0, 0}, {1.2f, 0}}, 5);
  Interactable& plate = item("plate", {0, 0}, 6, 0.6f, t.arrayOfPoints[0].get());
  plate.ChildOfPAO = true;
  allow(plate, t);
  Interactable& spoon = item("spoon", {1.2f, 0}, 6, 0.3f, t.arrayOfPoints[1].get());
  spoon.ChildOfPAO = true;
  frames(1);
  plate.ResetMe();
  seconds(1.0f);
  EXPECT_EQ(plate.transform().parent(), t.arrayOfPoints[0].get());
  EXPECT_TRUE(plate.ChildOfPAO);

  // A second object on the spoon's point: the spoon no longer has its spot and falls to the floor.
  Interactable& fork = item("fork", {1.2f, 0}, 6, 0.3f, t.arrayOfPoints[1].get());
  fork.ChildOfPAO = true;
  frames(1);
  spoon.ResetMe();
  seconds(1.0f);
  EXPECT_FALSE(spoon.ChildOfPAO);
  EXPECT_NEAR(spoon.transform().position().y, -2.0f, 1e-4);
}

}  // namespace
}  // namespace playtest
