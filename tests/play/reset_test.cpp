// Putting play objects back where they started.
#include "play_fixture.h"

namespace playhouse::test {
namespace {

using ResetTest = PlayFixture;

TEST_F(ResetTest, RestoresParentPlacementSwitchesAndPicture) {
  PlacingObjectData& shelf = area("shelf", {0, 1}, {3, 1}, {{0, 0}}, 4);
  Interactable& book = item("book", {0, 1}, 5, 0.8f, shelf.arrayOfPoints[0].get());
  book.ChildOfPAO = true;
  book.setMySpriteOnReset = true;
  book.transform().setLocalEulerAngles({0, 0, 30});
  frames(1);
  const Picture start = book.spriteSet().front()->picture;

  book.transform().setParent(nullptr, true);
  book.transform().setPosition({5, -3, 0});
  book.transform().setLocalScale({0.4f, 0.4f, 0.4f});
  book.transform().setLocalEulerAngles({0, 0, 0});
  book.ChildOfPAO = false;
  book.isAllowToDrag = false;
  book.spriteSet().front()->picture = Picture::ofEmoji("📗");
  book.object().getComponent<Collider>()->setEnabled(false);
  book.spriteSet().front()->sortingOrder = 99;
  ItemMover::stop = true;

  book.ResetMe();
  EXPECT_EQ(book.transform().parent(), shelf.arrayOfPoints[0].get());
  EXPECT_EQ(book.transform().localPosition(), glm::vec3(0));
  EXPECT_EQ(book.transform().localScale(), glm::vec3(1));
  EXPECT_NEAR(book.transform().localEulerAngles().z, 30, 1e-3);
  EXPECT_TRUE(book.ChildOfPAO);
  EXPECT_TRUE(book.isAllowToDrag);
  EXPECT_EQ(book.spriteSet().front()->picture, start);
  EXPECT_TRUE(book.object().getComponent<Collider>()->enabled());
  EXPECT_EQ(orders(book), (std::vector<int>{5}));  // place-sorted at its first-frame order
  EXPECT_FALSE(ItemMover::stop);
}

TEST_F(ResetTest, ResetsThePlayObjectsInsideToo) {
  Interactable& tray = item("tray", {0, 0}, 5);
  Interactable& cup = item("cup", {0.2f, 0.2f}, 6, 0.4f, &tray.transform());
  frames(1);
  cup.transform().setLocalPosition({3, 3, 0});
  tray.transform().setPosition({-4, -3, 0});
  tray.ResetMe();
  EXPECT_EQ(tray.transform().position(), glm::vec3(0));
  EXPECT_NEAR(cup.transform().position().x, 0.2f, 1e-5);
}

TEST_F(ResetTest, AStartingSpotTakenByAnotherObjectMakesItDropAgain) {
  ground("floor", {0, -2}, 20);
  PlacingObjectData& t = area("table", {0, 0}, {4, 1}, {{0, 0}, {1.2f, 0}}, 5);
  Interactable& plate = item("plate", {0, 0}, 6, 0.6f, t.arrayOfPoints[0].get());
  plate.ChildOfPAO = true;
  allow(plate, t);
  Interactable& other = item("other", {-6, -3}, 20, 0.6f);
  allow(other, t);
  frames(1);
  dragDrop({0, 0}, {6, -3});         // the plate leaves its point for the floor
  dragDrop({-6, -3}, {0.1f, 0.1f});  // another object takes that point
  ASSERT_EQ(other.transform().parent(), t.arrayOfPoints[0].get());

  plate.ResetMe();
  seconds(0.3f);
  EXPECT_EQ(plate.transform().parent(), t.arrayOfPoints[1].get());  // the nearest free point
  EXPECT_NEAR(plate.transform().position().x, 1.2f, 1e-4);
  EXPECT_TRUE(plate.isAllowToDrag);
}

TEST_F(ResetTest, DeleteOnResetDestroysAndStillClearsTheFlag) {
  Interactable& note = item("note", {0, 0});
  note.deleteOnReset = true;
  frames(1);
  Ref<SceneObject> ref = &note.object();
  ItemMover::stop = true;
  note.ResetMe();
  EXPECT_FALSE(ItemMover::stop);
  frames(1);
  EXPECT_FALSE(ref);
}

TEST_F(ResetTest, AnObjectOnTheGroundAtStartIsSortedByHeightOnReset) {
  Interactable& a = item("a", {0, -3}, 40);
  a.isAlreadyOnGround = true;
  Interactable& b = item("b", {0.3f, -3.3f}, 40);
  frames(1);  // the first frame sorts a with b
  EXPECT_EQ(orders(a), (std::vector<int>{10}));
  EXPECT_EQ(orders(b), (std::vector<int>{11}));
  a.spriteSet().front()->sortingOrder = 70;
  a.ResetMe();
  EXPECT_EQ(orders(a), (std::vector<int>{10}));
}

// Resets of play objects that carry, or sit on, other play objects.

using ResetTest = PlayFixture;

// A tray with a cup on its point, let go over nothing: it flies back and the cup comes with it.
TEST_F(ResetTest, ATrayThatFliesBackKeepsTheCupItCarries) {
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
TEST_F(ResetTest, ACupWhoseTraySpotIsTakenMovesToTheTraysFreePoint) {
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
TEST_F(ResetTest, AResetInPlaceDropsTheObjectAgain) {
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
}  // namespace playhouse::test
