// Picking, carrying and letting go, driven through the touch model.
#include <cmath>

#include "play_fixture.h"

namespace playhouse::test {
namespace {

using DragTest = PlayFixture;

// Two overlapping candidates under the finger: which one the dragger takes.
struct PickCase {
  const char* name;
  int firstOrder;
  std::string firstLayer;
  int secondOrder;
  std::string secondLayer;
  bool firstDraggable;
  const char* expected;  // "first", "second" or "none"
};

class PickRanking : public PlayFixture, public ::testing::WithParamInterface<PickCase> {};

TEST_P(PickRanking, ChoosesByLayerThenVisibleOrder) {
  const PickCase& c = GetParam();
  Interactable& first = item("first", {0, 0}, c.firstOrder);
  Interactable& second = item("second", {0.2f, 0}, c.secondOrder);
  first.spriteSet().front()->sortingLayer = c.firstLayer;
  second.spriteSet().front()->sortingLayer = c.secondLayer;
  first.isAllowToDrag = c.firstDraggable;
  frames(1);
  press({0.1f, 0});
  SceneObject* picked = ItemMover::selectedItem.get();
  const std::string got = picked == &first.object() ? "first" : picked == &second.object() ? "second" : "none";
  EXPECT_EQ(got, c.expected);
  EXPECT_EQ(ItemMover::stop, picked != nullptr);
  EXPECT_EQ(CameraController::stop, picked != nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PickRanking,
    ::testing::Values(PickCase{"higher_visible_order", 5, "Default", 7, "Default", true, "second"},
                      PickCase{"equal_orders_first_found", 7, "Default", 7, "Default", true, "first"},
                      PickCase{"character_over_item", 50, "Default", 10, "Character_Layer", true, "second"},
                      PickCase{"characters_by_order", 30, "Character_Layer", 10, "Character_Layer", true, "first"},
                      PickCase{"characters_by_order_second", 10, "Character_Layer", 30, "Character_Layer", true,
                               "second"},
                      PickCase{"not_draggable_skipped", 90, "Default", 3, "Default", false, "second"},
                      PickCase{"neither_layer_never_picked", 90, "Drag_Layer", 3, "Drag_Layer", true, "none"}),
    [](const ::testing::TestParamInfo<PickCase>& i) { return std::string(i.param.name); });

TEST_F(DragTest, PickLiftsTheObjectOntoTheDragLayer) {
  PlacingObjectData& shelf = area("shelf", {0, 2}, {3, 1}, {{0, 0}});
  Interactable& cup = item("cup", {0, 2}, 6, 0.8f, shelf.arrayOfPoints[0].get());
  cup.ChildOfPAO = true;
  PlacingObjectData& inner = area("saucer", {0, 0}, {0.5f, 0.5f}, {}, 1, &cup.transform());
  SceneObject& shown = engine().createObject("glow", &cup.transform());
  shown.setActive(false);
  cup.ObjectToTurnOnTap = &shown;
  int downs = 0;
  cup.OnTouchDown.add(this, nullptr, [&downs] { downs++; });
  frames(1);

  press({0, 2});
  ASSERT_EQ(ItemMover::selectedItem.get(), &cup.object());
  EXPECT_EQ(cup.transform().parent(), nullptr);
  EXPECT_FALSE(cup.ChildOfPAO);
  EXPECT_TRUE(shown.activeSelf());
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ItemMover::previousPosition, glm::vec3(0, 2, 0));
  for (Sprite* s : cup.object().getComponentsInChildren<Sprite>(false)) EXPECT_EQ(s->sortingLayer, "Drag_Layer");
  EXPECT_FALSE(inner.areaCollider()->enabled());

  // A second finger-down while holding picks nothing new.
  release();
  seconds(0.1f);
  EXPECT_EQ(ItemMover::selectedItem.get(), nullptr);
  EXPECT_FALSE(shown.activeSelf());
  EXPECT_TRUE(inner.areaCollider()->enabled());  // the drop enabled the inner areas again
}

TEST_F(DragTest, FlagsOrAHeldObjectBlockAPick) {
  Interactable& toy = item("toy", {0, 0});
  frames(1);
  GameManager::Instance().ForUI = true;
  press({0, 0});
  EXPECT_EQ(ItemMover::selectedItem.get(), nullptr);
  release();
  GameManager::Instance().ForUI = false;
  seconds(0.1f);

  ItemMover::stop = true;
  press({0, 0});
  EXPECT_EQ(ItemMover::selectedItem.get(), nullptr);
  release();
  seconds(0.1f);
  press({0, 0});
  EXPECT_EQ(ItemMover::selectedItem.get(), &toy.object());
}

// While an object is held, until its release has run, a new press picks nothing, even after
// another object's arrival on its point has cleared the stop flag.
TEST_F(DragTest, ANewPressPicksNothingWhileAnObjectIsStillHeld) {
  PlacingObjectData& table = area("table", {0, 0}, {4, 1}, {{1.5f, 0}});
  Interactable& plate = item("plate", {-5, -3}, 20);
  Interactable& cup = item("cup", {4, -3}, 20);
  Interactable& toy = item("toy", {-4, 3}, 20);
  allow(plate, table);
  frames(1);
  press({-5, -3});
  moveTo({-1.5f, 0});
  release();
  seconds(0.1f);  // the plate is on its way to its point
  press({4, -3});
  ASSERT_EQ(ItemMover::selectedItem.get(), &cup.object());
  seconds(0.3f);  // the plate arrives and clears the stop flag
  ASSERT_EQ(plate.transform().parent(), table.arrayOfPoints[0].get());
  ASSERT_FALSE(ItemMover::stop);
  release();      // the cup's release waits 0.05 s
  press({-4, 3});  // a new finger on the toy in the next frame
  EXPECT_EQ(ItemMover::selectedItem.get(), &cup.object());
  seconds(0.1f);
  EXPECT_EQ(ItemMover::selectedItem.get(), nullptr);
  EXPECT_EQ(toy.transform().parent(), &room_->transform());
  EXPECT_EQ(toy.spriteSet().front()->sortingLayer, "Default");
  EXPECT_NE(cup.spriteSet().front()->sortingLayer, "Drag_Layer");  // the cup was let go
  release();
}

// The app going to the background cancels the finger that holds an object: the object is let go
// as if the finger had lifted, and the next press picks as usual.
TEST_F(DragTest, AnObjectHeldWhenTheAppLeavesTheForegroundIsLetGo) {
  ground("floor", {0, -2}, 20);
  Interactable& toy = item("toy", {-3, -2}, 20);
  Interactable& ball = item("ball", {3, -2}, 20);
  frames(1);
  press({-3, -2});
  moveTo({-1, -2});
  ASSERT_EQ(ItemMover::selectedItem.get(), &toy.object());
  engine().setAppPaused(true);
  frames(1);
  engine().setAppPaused(false);
  seconds(0.1f);
  EXPECT_EQ(ItemMover::selectedItem.get(), nullptr);
  EXPECT_FALSE(ItemMover::stop);
  EXPECT_NE(toy.spriteSet().front()->sortingLayer, "Drag_Layer");
  EXPECT_NEAR(toy.transform().position().x, -1, 1e-3);
  press({3, -2});
  EXPECT_EQ(ItemMover::selectedItem.get(), &ball.object());
  release();
}

TEST_F(DragTest, ATouchThatEndsWithNothingHeldStillClearsTheFlags) {
  frames(1);
  press({5, 3});  // empty wall
  ItemMover::stop = true;
  CameraController::stop = true;
  release();
  frames(2);
  EXPECT_TRUE(ItemMover::stop);  // the release waits 0.05 s of game time
  seconds(0.05f);
  EXPECT_FALSE(ItemMover::stop);
  EXPECT_FALSE(CameraController::stop);
}

// A room left while a finger still holds a prop: the flags of that press do not follow the child
// into the next room, where its first press would pick nothing and the camera would not pan.
TEST_F(DragTest, LeavingTheRoomWithAFingerDownClearsTheFlagsOfThatPress) {
  frames(1);
  press({5, 3});
  ItemMover::stop = true;
  CameraController::stop = true;
  engine().destroy(*camera_);
  frames(1);
  EXPECT_FALSE(ItemMover::stop);
  EXPECT_FALSE(CameraController::stop);
}

TEST_F(DragTest, CarriedObjectStaysWithinHalfTheBackgroundAroundTheCamera) {
  Interactable& toy = item("toy", {0, 0});
  frames(1);
  press({0, 0});
  moveTo({2, 4.9f});
  EXPECT_NEAR(toy.transform().position().x, 2, 1e-3);
  EXPECT_NEAR(toy.transform().position().y, 4.9f, 1e-3);
  // The finger leaves the screen's band; the toy stops at 5 above and below the camera's centre.
  Input::current()->fingerMove(0, toScreen({2, 0}).x, 1080 + 400);
  frames(1);
  EXPECT_NEAR(toy.transform().position().y, 5.0f, 1e-3);
  Input::current()->fingerMove(0, toScreen({2, 0}).x, -700);
  frames(1);
  EXPECT_NEAR(toy.transform().position().y, -5.0f, 1e-3);
}

TEST_F(DragTest, HeightScalingFollowsTheObjectsHeight) {
  struct Case {
    float y;
    bool character;
    float scale;
  };
  const Case cases[] = {{1.0f, false, 0.4f},  {0.0f, false, 0.4f}, {-1.0f, false, 0.7f}, {-2.0f, false, 1.0f},
                        {-3.5f, false, 1.0f}, {0.5f, true, 0.1f},  {-1.0f, true, 0.25f}, {-2.5f, true, 0.4f}};
  ItemMover& mover = *mover_;
  for (const Case& c : cases) EXPECT_NEAR(mover.scaleAtHeight(c.y, c.character), c.scale, 1e-5) << c.y;
  for (float top : {37.0f, -250.0f, 1.0e7f}) {  // takes no part, however large
    mover.TopYLimit = top;
    EXPECT_NEAR(mover.scaleAtHeight(-1.0f, false), 0.7f, 1e-5) << top;
    EXPECT_NEAR(mover.scaleAtHeight(-1.3f, false), 0.79f, 1e-5) << top;
  }
  mover.TopYLimit = 0;
  // A bottom limit of 0 has no band to scale over: never a scale that is not a number.
  mover.BottomYLimit = 0;
  for (float y : {-1.0f, 0.0f, 1.0f}) EXPECT_TRUE(std::isfinite(mover.scaleAtHeight(y, false))) << y;
  std::vector<std::string> problems;
  mover.classInfo().validateAll(mover, problems);
  EXPECT_EQ(problems, (std::vector<std::string>{"BottomYLimit: 0 leaves the height scaling no band to scale over"}));
  mover.BottomYLimit = -2;

  // Through a real drag, a mirrored object is drawn unmirrored while carried.
  Interactable& toy = item("toy", {0, 0});
  toy.transform().setLocalScale({-1, 1, 1});
  frames(1);
  press({0, 0});
  moveTo({1, -1});
  EXPECT_NEAR(toy.transform().localScale().x, 0.7f, 1e-4);
  EXPECT_NEAR(toy.transform().localScale().y, 0.7f, 1e-4);
}

TEST_F(DragTest, ReleaseRaisesEndAndRunsTheDrop) {
  ground("floor", {0, -2}, 20);
  Interactable& toy = item("toy", {0, -3});
  int ends = 0;
  toy.OnTouchEnded.add(this, nullptr, [&ends] { ends++; });
  frames(1);
  dragDrop({0, -3}, {2, -3});
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(ItemMover::selectedItem.get(), nullptr);
  EXPECT_NEAR(toy.transform().position().x, 2, 1e-3);
  EXPECT_EQ(toy.transform().parent(), &room_->transform());  // the floor's parent
  EXPECT_EQ(toy.spriteSet().front()->sortingLayer, "Default");
}

TEST_F(DragTest, TheCameraStandsStillWhileSomethingIsCarriedAndPansOtherwise) {
  Interactable& toy = item("toy", {0, -3});
  frames(1);
  press({0, -3});
  for (int i = 1; i <= 10; ++i) moveTo({-0.5f * float(i), -3});
  EXPECT_FLOAT_EQ(camera_->transform().position().x, 0);
  EXPECT_NEAR(toy.transform().position().x, -5, 1e-3);
  release();
  seconds(0.2f);

  // On the bare wall the finger pulls the room along: 2 units (216 pixels) to the left.
  const glm::vec2 s = toScreen({3, 3});
  press({3, 3});
  for (int i = 1; i <= 10; ++i) {
    Input::current()->fingerMove(0, s.x - 21.6f * float(i), s.y);
    frames(1);
  }
  release();
  EXPECT_NEAR(camera_->transform().position().x, 2, 1e-3);
}

TEST_F(DragTest, TappingSoundPlaysOnPickButNotForCharacters) {
  Interactable& cup = item("cup", {0, 0});
  cup.tappingSound = "pick";
  Interactable& figure = item("figure", {4, 0});
  figure.tappingSound = "pick";
  figure.object().setTag("Character");
  frames(1);
  press({0, 0});
  release();
  seconds(0.2f);
  press({4, 0});
  release();
  seconds(0.2f);
  const auto clips = playedClips();
  EXPECT_EQ(std::count(clips.begin(), clips.end(), "pick"), 1);
}

// A new finger coming down while the object just let go waits out its release: the object stays
// where it was let go and lands on the table on time; the new finger picks nothing until the
// flags clear, and after that picks as usual.
struct SecondTouchCase {
  const char* name;
  int framesAfterRelease;  // after the frame of the finger-up
  bool platePicked;
};

void PrintTo(const SecondTouchCase& c, std::ostream* os) { *os << c.name; }

class SecondTouchDuringARelease : public PlayFixture, public ::testing::WithParamInterface<SecondTouchCase> {};

TEST_P(SecondTouchDuringARelease, NeverMovesTheObjectLetGo) {
  const SecondTouchCase& c = GetParam();
  PlacingObjectData& table = area("table", {0, 0}, {4, 1}, {{0, 0}}, 5);
  ground("floor", {0, -4.5f}, 40);
  Interactable& apple = item("apple", {-3, -3}, 20);
  Interactable& plate = item("plate", {4, -3}, 20);
  allow(apple, table);
  frames(1);
  press({-3, -3});
  moveTo({-1, -1});
  moveTo({0.2f, 0.1f});
  release();
  frames(c.framesAfterRelease);
  press({4, -3});
  moveTo({5, -2});
  EXPECT_NE(apple.transform().position().x, 5.0f) << "the apple follows the new finger";
  moveTo({6, -1});
  seconds(0.5f);

  EXPECT_EQ(apple.transform().parent(), table.arrayOfPoints[0].get());
  EXPECT_NEAR(glm::distance(apple.transform().position(), table.arrayOfPoints[0]->position()), 0, 1e-4);
  if (c.platePicked) {
    EXPECT_EQ(ItemMover::selectedItem.get(), &plate.object());
    EXPECT_NEAR(glm::distance(glm::vec2(plate.transform().position()), glm::vec2(6, -1)), 0, 1e-3);
  } else {
    EXPECT_EQ(ItemMover::selectedItem.get(), nullptr);
    EXPECT_EQ(plate.transform().position(), glm::vec3(4, -3, 0));
  }
  release();
  seconds(0.5f);
  EXPECT_FALSE(ItemMover::stop);
  EXPECT_EQ(ItemMover::selectedItem.get(), nullptr);
}

// A quick tap during the release ends with nothing held: its own release, due later, must not drop
// what a finger picked up in the meantime.
TEST_F(DragTest, TheReleaseOfATapDuringAnotherReleaseLeavesALaterPickHeld) {
  Interactable& apple = item("apple", {-3, -3}, 20);
  Interactable& plate = item("plate", {4, -3}, 20);
  frames(1);
  press({-3, -3});
  release();  // the apple's release waits 0.05 s
  press({4, -3});
  release();  // a tap: nothing held by it
  frames(2);  // the apple's release has cleared the flags
  ASSERT_FALSE(ItemMover::stop);
  press({4, -3});
  ASSERT_EQ(ItemMover::selectedItem.get(), &plate.object());
  seconds(0.2f);  // the tap's release falls due while the plate is held
  EXPECT_EQ(ItemMover::selectedItem.get(), &plate.object());
  EXPECT_TRUE(ItemMover::stop);
  EXPECT_TRUE(CameraController::stop);
  moveTo({5, -2});
  EXPECT_NEAR(plate.transform().position().x, 5.0f, 1e-3);
  release();
  seconds(0.1f);
  EXPECT_EQ(ItemMover::selectedItem.get(), nullptr);
  EXPECT_FALSE(ItemMover::stop);
  EXPECT_NE(apple.transform().position().x, 5.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, SecondTouchDuringARelease,
                         ::testing::Values(SecondTouchCase{"in_the_next_frame", 0, false},
                                           SecondTouchCase{"two_frames_later", 1, false},
                                           SecondTouchCase{"after_the_release", 4, true}),
                         [](const ::testing::TestParamInfo<SecondTouchCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace playhouse::test
