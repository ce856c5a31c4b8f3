// Every path of the drop decision, each in a small room driven through the touch model.
#include "play_fixture.h"

namespace playhouse::test {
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

TEST_F(DropTest, APointThatMovesWhileTheObjectIsOnItsWayIsStillMet) {
  PlacingObjectData& t = table({{0, 0}});
  Interactable& cup = item("cup", {3, -3}, 20);
  allow(cup, t);
  frames(1);
  press({3, -3});
  moveTo({1.5f, -1.5f});
  moveTo({0.2f, 0.1f});
  release();
  seconds(0.05f);
  Transform& point = *t.arrayOfPoints[0];
  ASSERT_EQ(parentOf(cup), &point);
  // A hand that rises with its arm just as the cup is given to it.
  point.setPosition({0.9f, 0.7f, 0});
  seconds(0.3f);
  EXPECT_NEAR(glm::distance(cup.transform().position(), point.position()), 0, 1e-4);
  EXPECT_NEAR(glm::length(cup.transform().localPosition()), 0, 1e-4);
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

// How near a listed area a drop must land: the decision looks 0.1 units around the point of
// release, so a release just outside the area's edge is still taken, and one a few tenths beside
// it is not.
struct NearAreaCase {
  const char* name;
  float gap;         // distance of the release point from the area's right edge
  bool floorBelow;   // a floor under the release point
  const char* ends;  // "area", "floor" or "start"
};
void PrintTo(const NearAreaCase& c, std::ostream* os) { *os << c.name; }

class DropNearAreaTest : public PlayFixture, public ::testing::WithParamInterface<NearAreaCase> {};

TEST_P(DropNearAreaTest, OnlyAReleaseWithinTheDecisionCircleIsTaken) {
  const NearAreaCase& c = GetParam();
  if (c.floorBelow) ground("floor", {0, -2}, 30);
  PlacingObjectData& t = area("table", {0, 0}, {4, 1}, {{0, 0}});  // right edge at x = 2
  Interactable& cup = item("cup", {-6, 2}, 20, 0.3f);
  allow(cup, t);
  frames(1);
  const glm::vec2 at{2.0f + c.gap, 0.0f};
  dragDrop({-6, 2}, at);
  const std::string ends(c.ends);
  if (ends == "area") {
    EXPECT_EQ(cup.transform().parent(), t.arrayOfPoints[0].get());
  } else if (ends == "floor") {
    EXPECT_EQ(cup.transform().parent(), &room_->transform());
    EXPECT_NEAR(cup.transform().position().x, at.x, 1e-3);
    EXPECT_NEAR(cup.transform().position().y, -2.0f, 1e-3);
  } else {
    EXPECT_EQ(cup.transform().parent(), &room_->transform());
    EXPECT_NEAR(glm::distance(glm::vec2(cup.transform().position()), glm::vec2(-6, 2)), 0, 1e-3);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DropNearAreaTest,
                         ::testing::Values(NearAreaCase{"just_outside", 0.05f, true, "area"},
                                           NearAreaCase{"inside", -0.3f, false, "area"},
                                           NearAreaCase{"beside_floor_03", 0.3f, true, "floor"},
                                           NearAreaCase{"beside_floor_05", 0.5f, true, "floor"},
                                           NearAreaCase{"beside_nothing_03", 0.3f, false, "start"},
                                           NearAreaCase{"beside_nothing_05", 0.5f, false, "start"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Drops where the way back, the point choice or the ground search decides the outcome.

class DropRulesTest : public PlayFixture {
 protected:
  DropRulesTest() {
    for (const char* n : {"Idle", "Hold", "Sit", "Ideal Position", "PlayGuitar", "PlayBaja"}) {
      auto c = std::make_shared<AnimationClip>();
      c->name = n;
      c->length = 1;
      c->loop = true;
      addAnimationClip(c);
    }
  }
  ~DropRulesTest() override { forgetAnimationClips(); }

  Transform* parentOf(Interactable& it) { return it.transform().parent(); }
  AnimationPlayer& player(SceneObject& o) {
    AnimationPlayer& p = o.addComponent<AnimationPlayer>();
    p.clips = {{"Idle", ""}, {"Hold", ""}, {"Sit", ""}, {"Ideal Position", ""}, {"PlayGuitar", ""}, {"PlayBaja", ""}};
    return p;
  }
  int lines(const std::string& text) {
    int n = 0;
    for (const auto& l : log::captured()) n += l.text == text;
    return n;
  }
};

// ---------------------------------------------------------------- the choice of a point

struct PointCase {
  const char* name;
  std::vector<glm::vec2> points;  // offsets from the area at the origin
  std::vector<int> taken;         // points that hold something else
  int own;                        // the point the object is still the child of, or -1
  glm::vec2 at;                   // where the decision runs
  int expected;                   // the point it goes to, or -1: the area is passed over
};

class PointChoice : public DropRulesTest, public ::testing::WithParamInterface<PointCase> {};

TEST_P(PointChoice, TheDecisionTakesThePointTheRulesGive) {
  const PointCase& c = GetParam();
  PlacingObjectData& a = area("area", {0, 0}, {4, 4}, c.points);
  for (int k : c.taken) engine().createObject("thing", a.arrayOfPoints[std::size_t(k)].get());
  Transform* start = c.own >= 0 ? a.arrayOfPoints[std::size_t(c.own)].get() : nullptr;
  Interactable& cup = item("cup", start ? glm::vec2(start->position()) : c.at, 20, 0.3f, start);
  cup.ChildOfPAO = start != nullptr;
  allow(cup, a);
  frames(1);
  cup.transform().setPosition({c.at.x, c.at.y, 0});
  cup.InteractedWith();
  if (c.expected >= 0)
    EXPECT_EQ(parentOf(cup), a.arrayOfPoints[std::size_t(c.expected)].get());
  else
    EXPECT_EQ(parentOf(cup), &room_->transform());  // passed over, nothing below: back to its start
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PointChoice,
    ::testing::Values(PointCase{"nearest_free", {{0.5f, 0}, {0.8f, 0}, {0.6f, 0}}, {0}, -1, {0, 0}, 2},
                      PointCase{"equal_distances_lower_index", {{1, 0}, {-1, 0}, {0, 1}}, {}, -1, {0, 0}, 0},
                      PointCase{"all_taken", {{1, 0}, {-1, 0}}, {0, 1}, -1, {0, 0}, -1},
                      PointCase{"first_taken_rest_100_away", {{0.5f, 0}, {150, 0}}, {0}, -1, {0, 0}, -1},
                      PointCase{"first_free_far_away_still_counts", {{150, 0}, {0.5f, 0}}, {1}, -1, {0, 0}, 0},
                      PointCase{"far_ones_compared_among_themselves", {{150, 0}, {120, 0}}, {}, -1, {0, 0}, 1},
                      PointCase{"own_point_kept_over_a_nearer_one", {{1.5f, 0}, {0.1f, 0}}, {}, 0, {0.1f, 0}, 0}),
    [](const ::testing::TestParamInfo<PointCase>& i) { return std::string(i.param.name); });

// A cup that starts on a shelf point high on a wall with no floor below it anywhere. Another cup
// now holds its point; let go over nothing, it flies back, finds its spot taken, is dropped again
// there, finds nothing again: it stays at its start, free and within reach, instead of flying back
// over and over without end.
TEST_F(DropRulesTest, AFlightBackOntoATakenSpotWithNothingBelowEndsAtTheStart) {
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

// ---------------------------------------------------------------- the ground search

// Of two floors below, the one whose line (its position) is nearer wins, not the one whose
// collider the ray meets first.
TEST_F(DropRulesTest, TheGroundSearchGoesByTheFloorLineNotByTheFirstCollider) {
  SceneObject& deep = ground("deep_floor", {0, -4}, 6, 1);
  deep.getComponent<BoxCollider>()->size = {6, 6};
  deep.getComponent<BoxCollider>()->offset = {0, 3};  // reaches up to y = 2
  ground("near_floor", {0, -1}, 6, 1);
  Interactable& ball = item("ball", {0, 3}, 20);
  frames(1);
  ItemMover::stop = true;
  ball.DetectNearestGround(false);
  seconds(0.25f);
  EXPECT_TRUE(ItemMover::stop);  // cleared when the fall ends
  seconds(0.3f);
  EXPECT_NEAR(ball.transform().position().y, -1, 1e-4);
  EXPECT_FALSE(ItemMover::stop);
}

// A floor line 100 or more units below is never chosen: with nothing nearer the ball flies back.
TEST_F(DropRulesTest, AFloorLine100UnitsAwayIsNotChosen) {
  SceneObject& far = ground("far_floor", {0, -120}, 6, 1);
  far.getComponent<BoxCollider>()->size = {6, 120};
  far.getComponent<BoxCollider>()->offset = {0, 60};  // reaches up to y = 0
  Interactable& ball = item("ball", {-8, 3}, 20);
  frames(1);
  ball.transform().setPosition({0, 3, 0});
  ball.DetectNearestGround(false);
  seconds(0.6f);
  EXPECT_NEAR(ball.transform().position().x, -8, 1e-4);
  EXPECT_NEAR(ball.transform().position().y, 3, 1e-4);
}

// With true, an object that already stands on a floor collider stays where it is and is sorted.
TEST_F(DropRulesTest, TheGroundSearchOnGroundStaysOrFalls) {
  ground("floor", {0, -1}, 20, 3);
  Interactable& standing = item("standing", {-2, -2}, 20);
  Interactable& hanging = item("hanging", {2, 2}, 20);
  frames(1);
  standing.spriteSet().front()->sortingLayer = "Drag_Layer";
  ItemMover::stop = true;
  standing.DetectNearestGround(true);
  EXPECT_FALSE(ItemMover::stop);
  EXPECT_EQ(standing.spriteSet().front()->sortingLayer, "Default");
  hanging.DetectNearestGround(true);
  seconds(0.6f);
  EXPECT_NEAR(standing.transform().position().y, -2, 1e-4);
  EXPECT_NEAR(hanging.transform().position().y, -1, 1e-4);
}

// ---------------------------------------------------------------- placements found below

// Found below, a resetting area writes "Check 2", shrinks the object away and sends it back, and
// still counts as the area it was placed on (the drop from above sets it; the one from the circle does not).
TEST_F(DropRulesTest, FromAboveOntoAResettingAreaItShrinksAwayAndStillRecordsTheArea) {
  PlacingObjectData& box = area("toy_box", {0, -2}, {2, 1}, {{0, 0}});
  box.isTouchedObjectReset = true;
  Interactable& duck = item("duck", {-5, -3}, 20);
  allow(duck, box);
  frames(1);
  dragDrop({-5, -3}, {0.3f, 2});
  EXPECT_EQ(lines("Check 2"), 1);
  EXPECT_EQ(parentOf(duck), &room_->transform());
  EXPECT_NEAR(duck.transform().position().x, -5, 1e-4);
  EXPECT_EQ(duck.transform().localScale(), glm::vec3(1));
  EXPECT_EQ(duck.lastInteractedWithObject.get(), &box.object());
}

// Found below, a hand plays its holding clip on its owner without the log line of the circle's
// drop; the object's animationToTrigger takes no part, and it moves onto the point in 0.25 s.
TEST_F(DropRulesTest, FromAboveOntoAHandTheOwnerHoldsWithoutTheLogLine) {
  SceneObject& figure = engine().createObject("figure", &room_->transform());
  AnimationPlayer& owner = player(figure);
  PlacingObjectData& hand = area("hand", {0, -2}, {0.8f, 0.8f}, {{0, 0}}, 5, &figure.transform());
  hand.UseAnimattorOfParent = true;
  hand.MyParent = &owner;
  hand.clipToPlay = {"Hold", ""};
  PlacingObjectData& seat = area("seat", {4, -2}, {1, 0.8f}, {{0, 0}});
  AnimationPlayer& seatPlayer = player(seat.object());
  Interactable& cup = item("cup", {-5, -3}, 20, 0.4f);
  cup.animationToTrigger = {"Sit", ""};
  allow(cup, hand);
  allow(cup, seat);
  std::vector<Transform*> arrived;
  hand.OnObjectPlaced.add(this, nullptr, [&arrived](Transform* p) { arrived.push_back(p); });
  frames(1);
  dragDrop({-5, -3}, {0.2f, 2});
  EXPECT_EQ(owner.currentState(), "Hold");
  EXPECT_FALSE(hand.ForOnceTimeCalling);
  EXPECT_FALSE(log::contains("Playing my Clip"));
  ASSERT_EQ(arrived.size(), 1u);
  EXPECT_EQ(arrived[0], hand.arrayOfPoints[0].get());

  dragDrop({0, -2}, {4.2f, 2});  // onto the seat from above: no sitting down at once
  EXPECT_EQ(parentOf(cup), seat.arrayOfPoints[0].get());
  EXPECT_EQ(seatPlayer.currentState(), "Idle");
}

// Into an area without points from above: the object's own player plays its animationToTrigger.
TEST_F(DropRulesTest, FromAboveIntoABasketTheObjectPlaysItsOwnClip) {
  PlacingObjectData& basket = area("basket", {0, -2}, {2, 1}, {});
  Interactable& apple = item("apple", {-5, -3}, 20);
  AnimationPlayer& own = player(apple.object());
  apple.animationToTrigger = {"Sit", ""};
  allow(apple, basket);
  frames(1);
  dragDrop({-5, -3}, {0.2f, 2});
  EXPECT_EQ(parentOf(apple), &basket.transform());
  EXPECT_EQ(own.currentState(), "Sit");
}

// ---------------------------------------------------------------- placements found by the circle

// An area's clip without UseAnimattorOfParent plays on the placed object's own player.
TEST_F(DropRulesTest, AnAreaClipWithoutItsOwnerPlaysOnThePlacedObject) {
  PlacingObjectData& seat = area("seat", {0, 0}, {2, 1}, {{0, 0}});
  seat.clipToPlay = {"Sit", ""};
  Interactable& doll = item("doll", {-5, -3}, 20);
  AnimationPlayer& own = player(doll.object());
  allow(doll, seat);
  frames(1);
  dragDrop({-5, -3}, {0.2f, 0});
  EXPECT_EQ(own.currentState(), "Sit");
  EXPECT_FALSE(log::contains("Playing my Clip"));
}

// An area switched off as a behaviour is passed over even though its collider is hit.
TEST_F(DropRulesTest, AnAreaSwitchedOffIsPassedOver) {
  ground("floor", {0, 0}, 20);
  PlacingObjectData& t = area("table", {0, -0.4f}, {4, 1}, {{1, 0}});
  t.setEnabled(false);
  Interactable& plate = item("plate", {-6, -3}, 20);
  allow(plate, t);
  frames(1);
  dragDrop({-6, -3}, {0, -0.1f});
  EXPECT_EQ(parentOf(plate), &room_->transform());
  EXPECT_NEAR(plate.transform().position().y, -0.1f, 1e-3);
}

// Run outside the release (a generator handing out an object), a placement on a point holds
// ItemMover.stop until the object has arrived; one into an area without points clears it at once.
TEST_F(DropRulesTest, APlacementOnAPointHoldsThePickBlockUntilItArrives) {
  PlacingObjectData& t = area("table", {0, 0}, {4, 1}, {{1.5f, 0}});
  PlacingObjectData& basket = area("basket", {0, -3}, {2, 1}, {});
  Interactable& plate = item("plate", {-0.5f, 0}, 20);
  Interactable& apple = item("apple", {0, -3}, 20);
  allow(plate, t);
  allow(apple, basket);
  frames(1);
  plate.InteractedWith();
  EXPECT_TRUE(ItemMover::stop);
  seconds(0.3f);
  EXPECT_FALSE(ItemMover::stop);
  ItemMover::stop = true;
  apple.InteractedWith();
  EXPECT_FALSE(ItemMover::stop);
}

}  // namespace
}  // namespace playhouse::test
