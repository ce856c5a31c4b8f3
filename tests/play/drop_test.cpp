// Every path of the drop decision, each in a small room driven through the touch model.
#include "play_fixture.h"

namespace playtest {
namespace {

class DropTest : public PlayFixture {
 protected:
  // A table area at (0, 0), 4 x 1, reference order 5, with points at the given offsets.
  PlacingObjectData& table(const std::vector<glm::vec2>& points) {
    PlacingObjectData& a = area("table", {0, 0}, {4, 1}, points, 5);
    a.arrayOfObjectPlacedSounds = {"placed_wood"};
    return a;
  }
  // Something already standing on a point.
  Interactable& occupy(PlacingObjectData& a, int point) {
    Interactable& o = item("taken" + std::to_string(point), a.arrayOfPoints[std::size_t(point)]->position(), 6, 0.3f,
                           a.arrayOfPoints[std::size_t(point)].get());
    o.ChildOfPAO = true;
    return o;
  }
  Transform* parentOf(Interactable& it) { return it.transform().parent(); }
};

TEST_F(DropTest, OntoTheNearestFreePointOfATable) {
  PlacingObjectData& t = table({{0.5f, 0}, {-0.8f, 0}, {0, 0.6f}});
  occupy(t, 0);
  Interactable& plate = item("plate", {0, -3.5f}, 20);
  allow(plate, t);
  frames(1);
  press({0, -3.5f});
  moveTo({0, -1.5f});
  moveTo({0, 0});
  release();
  seconds(0.05f);  // the release sequence runs the decision now
  EXPECT_EQ(parentOf(plate), t.arrayOfPoints[2].get());
  EXPECT_TRUE(plate.ChildOfPAO);
  EXPECT_EQ(plate.transform().localScale(), plate.originalScale);
  EXPECT_EQ(orders(plate), (std::vector<int>{6}));  // just in front of the table (5)
  const auto clips = playedClips();
  EXPECT_NE(std::find(clips.begin(), clips.end(), "placed_wood"), clips.end());  // at the drop, not on arrival
  EXPECT_GT(glm::distance(plate.transform().position(), t.arrayOfPoints[2]->position()), 0.05f);
  seconds(0.3f);
  EXPECT_NEAR(glm::distance(plate.transform().position(), t.arrayOfPoints[2]->position()), 0, 1e-4);
  EXPECT_EQ(plate.lastInteractedWithObject.get(), &t.object());
  EXPECT_FALSE(ItemMover::stop);
}

TEST_F(DropTest, PlacedEventRaisedOnArrivalWithThePoint) {
  PlacingObjectData& t = table({{0, 0}});
  Interactable& cup = item("cup", {3, -3}, 20);
  allow(cup, t);
  std::vector<Transform*> arrived;
  t.OnObjectPlaced.add(this, nullptr, [&arrived](Transform* p) { arrived.push_back(p); });
  frames(1);
  dragDrop({3, -3}, {0.3f, 0.1f});
  ASSERT_EQ(arrived.size(), 1u);
  EXPECT_EQ(arrived[0], t.arrayOfPoints[0].get());
}

TEST_F(DropTest, AreasWinOverGroundInTheCircle) {
  ground("floor", {0, 0}, 20);  // made first: the query finds it before the table
  PlacingObjectData& t = area("table", {0, -0.4f}, {4, 1}, {{1, 0}});
  Interactable& plate = item("plate", {-6, -3}, 20);
  allow(plate, t);
  frames(1);
  dragDrop({-6, -3}, {0, -0.1f});
  EXPECT_EQ(parentOf(plate), t.arrayOfPoints[0].get());
}

TEST_F(DropTest, AnUnlistedAreaIsPassedOverAndTheFloorKeepsTheObject) {
  ground("floor", {0, -2}, 20);
  PlacingObjectData& t = area("low_table", {0, -2.5f}, {4, 1}, {{0, 0}});
  Interactable& plate = item("plate", {-6, -3}, 20);
  frames(1);
  dragDrop({-6, -3}, {0.5f, -2.6f});
  EXPECT_EQ(parentOf(plate), &room_->transform());
  EXPECT_NEAR(plate.transform().position().x, 0.5f, 1e-3);
  EXPECT_NEAR(plate.transform().position().y, -2.6f, 1e-3);
  EXPECT_FALSE(plate.ChildOfPAO);
  EXPECT_EQ(t.arrayOfPoints[0]->childCount(), 0u);
  EXPECT_EQ(orders(plate), (std::vector<int>{10}));  // sorted by height from the scene's minimum
}

TEST_F(DropTest, MidAirAboveAnAllowedShelfGoesOntoItsNearestFreePoint) {
  ground("floor", {0, -3}, 20);
  PlacingObjectData& shelf = area("shelf", {0, 0}, {3, 0.6f}, {{-1, 0}, {1, 0}});
  Interactable& teddy = item("teddy", {-6, -3.5f}, 20);
  allow(teddy, shelf);
  frames(1);
  dragDrop({-6, -3.5f}, {0.8f, 3});
  EXPECT_EQ(parentOf(teddy), shelf.arrayOfPoints[1].get());
  EXPECT_NEAR(glm::length(teddy.transform().localPosition()), 0, 1e-4);
  EXPECT_EQ(teddy.lastInteractedWithObject.get(), &shelf.object());
}

TEST_F(DropTest, MidAirAboveTheFloorFallsToTheFloorLineThenSorts) {
  ground("floor", {0, -2}, 20);
  Interactable& ball = item("ball", {-6, -3}, 20);
  Interactable& neighbour = item("neighbour", {2, -2.3f}, 20);
  frames(1);
  press({-6, -3});
  moveTo({-2, 0});
  moveTo({2, 2});
  release();
  seconds(0.05f);
  EXPECT_EQ(parentOf(ball), &room_->transform());
  seconds(0.25f);
  EXPECT_GT(ball.transform().position().y, -2.0f);  // still falling at 0.25 s of 0.5 s
  seconds(0.3f);
  EXPECT_NEAR(ball.transform().position().y, -2.0f, 1e-4);
  EXPECT_NEAR(ball.transform().position().x, 2.0f, 1e-4);
  // Sorted among what it overlaps now: higher on the screen, so behind the neighbour.
  EXPECT_EQ(orders(ball), (std::vector<int>{10}));
  EXPECT_EQ(orders(neighbour), (std::vector<int>{11}));
}

TEST_F(DropTest, NothingBelowSendsTheObjectBackToItsStart) {
  PlacingObjectData& t = table({{0, 0}});
  Interactable& cup = item("cup", {0, 0}, 6, 0.8f, t.arrayOfPoints[0].get());
  cup.ChildOfPAO = true;
  frames(1);
  dragDrop({0, 0}, {6, 3});
  EXPECT_EQ(parentOf(cup), t.arrayOfPoints[0].get());
  EXPECT_EQ(cup.transform().localPosition(), glm::vec3(0));
  EXPECT_TRUE(cup.ChildOfPAO);
  EXPECT_EQ(cup.spriteSet().front()->sortingLayer, "Default");
  EXPECT_EQ(orders(cup), (std::vector<int>{6}));
}

TEST_F(DropTest, WithoutCheckDownwardsItFallsToTheNearestGroundLineBelow) {
  SceneObject& floor = ground("floor", {0, -3}, 20);
  floor.getComponent<BoxCollider>()->size = {20, 2};
  floor.getComponent<BoxCollider>()->offset = {0, 0.5f};  // reaches up to y = -1.5, above its line
  Interactable& ball = item("ball", {-6, -3.5f}, 20);
  ball.isCheckDownwards = false;
  frames(1);
  dragDrop({-6, -3.5f}, {1, -2});
  EXPECT_NEAR(ball.transform().position().y, -3.0f, 1e-4);
  EXPECT_NEAR(ball.transform().position().x, 1.0f, 1e-4);
}

// Nothing below and no area: it flies back instead of hanging on the drag layer out of reach.
TEST_F(DropTest, WithoutCheckDownwardsAndNoGroundBelowItGoesBackToItsStart) {
  ground("floor", {0, -2}, 4);
  Interactable& ball = item("ball", {0, -3}, 20);
  ball.isCheckDownwards = false;
  frames(1);
  dragDrop({0, -3}, {6, 2});
  EXPECT_NEAR(ball.transform().position().x, 0, 1e-4);
  EXPECT_NEAR(ball.transform().position().y, -3, 1e-4);
  EXPECT_EQ(ball.spriteSet().front()->sortingLayer, "Default");
  press({0, -3});
  EXPECT_EQ(ItemMover::selectedItem.get(), &ball.object());
}

TEST_F(DropTest, AResettingAreaShrinksTheObjectAwayAndBringsItBack) {
  PlacingObjectData& box = area("box", {0, 0}, {2, 1}, {{0, 0}});
  box.isTouchedObjectReset = true;
  ground("floor", {0, -2}, 20);
  Interactable& duck = item("duck", {-5, -3}, 20);
  duck.transform().setLocalScale({1.2f, 1.2f, 1});
  duck.originalScale = {1.2f, 1.2f, 1};
  allow(duck, box);
  frames(1);
  dragDrop({-5, -3}, {0.2f, 0});
  EXPECT_EQ(parentOf(duck), &room_->transform());
  EXPECT_NEAR(duck.transform().position().x, -5, 1e-4);
  EXPECT_NEAR(duck.transform().position().y, -3, 1e-4);
  EXPECT_EQ(duck.transform().localScale(), glm::vec3(1.2f, 1.2f, 1));
  EXPECT_EQ(box.arrayOfPoints[0]->childCount(), 0u);
  EXPECT_EQ(duck.lastInteractedWithObject.get(), nullptr);
}

TEST_F(DropTest, SetMeAfterPlacingSortsOnArrival) {
  PlacingObjectData& shelf = area("shelf", {0, 0}, {3, 1}, {{0, 0}}, 12);
  shelf.SetMeAfterPlacing = true;
  Interactable& book = item("book", {-5, -3}, 20);
  allow(book, shelf);
  frames(1);
  press({-5, -3});
  moveTo({-2, -1});
  moveTo({0.5f, 0.2f});
  release();
  seconds(0.1f);
  EXPECT_EQ(parentOf(book), shelf.arrayOfPoints[0].get());
  EXPECT_EQ(orders(book), (std::vector<int>{20}));  // its old order while it moves
  seconds(0.3f);
  EXPECT_EQ(orders(book), (std::vector<int>{13}));
}

TEST_F(DropTest, AFullAreaIsPassedOver) {
  ground("floor", {0, -2}, 20);
  PlacingObjectData& t = area("low_table", {0, -2.5f}, {4, 1}, {{-1, 0}, {1, 0}});
  occupy(t, 0);
  occupy(t, 1);
  Interactable& plate = item("plate", {-6, -3}, 20);
  allow(plate, t);
  frames(1);
  dragDrop({-6, -3}, {0, -2.6f});
  EXPECT_EQ(parentOf(plate), &room_->transform());  // the floor under it keeps it
  EXPECT_NEAR(plate.transform().position().y, -2.6f, 1e-3);
}

TEST_F(DropTest, AnObjectStillOnItsPointKeepsIt) {
  PlacingObjectData& t = table({{-1, 0}, {1, 0}});
  Interactable& cup = item("cup", {-1, 0}, 6, 0.5f, t.arrayOfPoints[0].get());
  cup.ChildOfPAO = true;
  allow(cup, t);
  frames(1);
  cup.transform().setPosition({0.9f, 0, 0});  // nearer the other point, still its child
  cup.InteractedWith();
  seconds(0.3f);
  EXPECT_EQ(parentOf(cup), t.arrayOfPoints[0].get());
  EXPECT_NEAR(cup.transform().position().x, -1, 1e-4);
}

TEST_F(DropTest, TheWalkGoesPastTheFloorToALowerShelf) {
  ground("platform", {0, 1}, 6, 0.5f);
  PlacingObjectData& shelf = area("lower_shelf", {0, -2}, {3, 0.6f}, {{-1, 0}, {1, 0}});
  Interactable& teddy = item("teddy", {-6, -3.5f}, 20);
  allow(teddy, shelf);
  frames(1);
  dragDrop({-6, -3.5f}, {-0.7f, 3});
  EXPECT_EQ(parentOf(teddy), shelf.arrayOfPoints[0].get());
  EXPECT_NEAR(glm::length(teddy.transform().localPosition()), 0, 1e-4);
}

TEST_F(DropTest, AnAreaWithoutPointsTakesTheObjectWhereItIsLetGo) {
  PlacingObjectData& basket = area("basket", {0, -2}, {2, 1}, {}, 7);
  Interactable& apple = item("apple", {-6, -3}, 20);
  allow(apple, basket);
  frames(1);
  dragDrop({-6, -3}, {0.4f, -1.8f});
  EXPECT_EQ(parentOf(apple), &basket.transform());
  EXPECT_TRUE(apple.ChildOfPAO);
  EXPECT_NEAR(apple.transform().position().x, 0.4f, 1e-3);
  EXPECT_NEAR(apple.transform().position().y, -1.8f, 1e-3);
  EXPECT_EQ(orders(apple), (std::vector<int>{8}));
  EXPECT_EQ(apple.lastInteractedWithObject.get(), &basket.object());
}

TEST_F(DropTest, FromAboveIntoAnAreaWithoutPointsItFallsOntoTheArea) {
  PlacingObjectData& basket = area("basket", {0, -2}, {2, 1}, {}, 7);
  Interactable& apple = item("apple", {-6, -3}, 20);
  allow(apple, basket);
  frames(1);
  press({-6, -3});
  moveTo({-3, 0});
  moveTo({0.3f, 2});
  release();
  seconds(0.1f);
  EXPECT_EQ(parentOf(apple), &basket.transform());
  EXPECT_FALSE(apple.ChildOfPAO);  // set when the fall ends
  seconds(0.5f);
  EXPECT_TRUE(apple.ChildOfPAO);
  EXPECT_NEAR(apple.transform().position().y, -2, 1e-4);
  EXPECT_NEAR(apple.transform().position().x, 0.3f, 1e-4);
}

TEST_F(DropTest, AnObjectPickedWhileMovingToItsPointFollowsTheFinger) {
  PlacingObjectData& t = table({{1.5f, 0}});
  Interactable& plate = item("plate", {-5, -3}, 20);
  allow(plate, t);
  int arrived = 0;
  t.OnObjectPlaced.add(this, nullptr, [&arrived](Transform*) { arrived++; });
  frames(1);
  press({-5, -3});
  moveTo({-1.5f, 0});
  release();
  seconds(0.1f);  // on its way to the point
  const glm::vec2 at = glm::vec2(plate.transform().position());
  press(at);
  ASSERT_EQ(ItemMover::selectedItem.get(), &plate.object());
  for (int i = 1; i <= 20; ++i) moveTo(at + glm::vec2(-0.1f * float(i), -0.1f * float(i)));
  EXPECT_NEAR(plate.transform().position().x, at.x - 2, 1e-3);
  EXPECT_NEAR(plate.transform().position().y, at.y - 2, 1e-3);
  EXPECT_EQ(arrived, 0);
  EXPECT_EQ(plate.transform().parent(), nullptr);
}

TEST_F(DropTest, SittingAtOnceOnASortAfterPlacingAreaItIsSortedAtOnce) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = "Sit";
  clip->length = 1;
  addAnimationClip(clip);
  PlacingObjectData& seat = area("seat", {0, 0}, {2, 1}, {{0.5f, 0}}, 8);
  seat.SetMeAfterPlacing = true;
  seat.object().addComponent<AnimationPlayer>().clips = {{"Sit", ""}};
  Interactable& doll = item("doll", {-5, -3}, 20);
  doll.animationToTrigger = {"Sit", ""};
  allow(doll, seat);
  frames(1);
  dragDrop({-5, -3}, {-0.5f, 0});
  EXPECT_EQ(doll.spriteSet().front()->sortingLayer, "Default");
  EXPECT_EQ(orders(doll), (std::vector<int>{9}));
  forgetAnimationClips();
}

TEST_F(DropTest, ANewPickCanStartWhileThePreviousObjectIsStillMoving) {
  PlacingObjectData& t = table({{1.5f, 0}});
  Interactable& plate = item("plate", {-5, -3}, 20);
  Interactable& cup = item("cup", {4, -3}, 20);
  allow(plate, t);
  frames(1);
  press({-5, -3});
  moveTo({-1.5f, 0});
  release();
  seconds(0.1f);  // the plate is on its way to the point
  press({4, -3});
  EXPECT_EQ(ItemMover::selectedItem.get(), &cup.object());
}

}  // namespace
}  // namespace playtest
