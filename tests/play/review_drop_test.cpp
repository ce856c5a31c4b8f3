// Drops where the way back, the point choice or the ground search decides the outcome.
#include "play_fixture.h"

namespace playtest {
namespace {

class ReviewDropTest : public PlayFixture {
 protected:
  ReviewDropTest() {
    for (const char* n : {"Idle", "Hold", "Sit", "Ideal Position", "PlayGuitar", "PlayBaja"}) {
      auto c = std::make_shared<AnimationClip>();
      c->name = n;
      c->length = 1;
      c->loop = true;
      addAnimationClip(c);
    }
  }
  ~ReviewDropTest() override { forgetAnimationClips(); }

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

class PointChoice : public ReviewDropTest, public ::testing::WithParamInterface<PointCase> {};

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

namespace playtest {
namespace {

// ---------------------------------------------------------------- the ground search

// Of two floors below, the one whose line (its position) is nearer wins, not the one whose
// collider the ray meets first.
TEST_F(ReviewDropTest, TheGroundSearchGoesByTheFloorLineNotByTheFirstCollider) {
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
TEST_F(ReviewDropTest, AFloorLine100UnitsAwayIsNotChosen) {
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
TEST_F(ReviewDropTest, TheGroundSearchOnGroundStaysOrFalls) {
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
TEST_F(ReviewDropTest, FromAboveOntoAResettingAreaItShrinksAwayAndStillRecordsTheArea) {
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
TEST_F(ReviewDropTest, FromAboveOntoAHandTheOwnerHoldsWithoutTheLogLine) {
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
TEST_F(ReviewDropTest, FromAboveIntoABasketTheObjectPlaysItsOwnClip) {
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
TEST_F(ReviewDropTest, AnAreaClipWithoutItsOwnerPlaysOnThePlacedObject) {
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
TEST_F(ReviewDropTest, AnAreaSwitchedOffIsPassedOver) {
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
TEST_F(ReviewDropTest, APlacementOnAPointHoldsThePickBlockUntilItArrives) {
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
}  // namespace playtest

namespace playtest {
namespace {

// ---------------------------------------------------------------- the instrument lap

// Each instrument name has its own state; when it is taken away the figure goes back to
// "Ideal Position"; any other name on the point changes nothing.
TEST_F(ReviewDropTest, EachInstrumentOnTheLapHasItsState) {
  SceneObject& figure = engine().createObject("figure", &room_->transform());
  AnimationPlayer& owner = player(figure);
  SceneObject& lap = engine().createObject("lap", &room_->transform());
  SceneObject& point = engine().createObject("point0", &lap.transform());
  lap.addComponent<PlacingObjectDataEventHandler>().character = &figure;
  frames(1);
  for (const auto& [name, state] : std::vector<std::pair<std::string, std::string>>{
           {"Baja", "PlayBaja"}, {"Guitar", "PlayGuitar"}, {"Drum", "Idle"}}) {
    SCOPED_TRACE(name);
    owner.play("Idle");
    SceneObject& held = engine().createObject(name, &point.transform());
    frames(1);
    EXPECT_EQ(owner.currentState(), state);
    held.transform().setParent(&room_->transform(), true);
    frames(1);
    EXPECT_EQ(owner.currentState(), state == "Idle" ? "Idle" : "Ideal Position");
  }
}

}  // namespace
}  // namespace playtest
