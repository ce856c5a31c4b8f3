// Play objects on threads (fixtures/strings.json): a balloon on a string from a peg, a hook with a
// free point, a hook whose point is taken, a shelf it is not allowed on, the floor, and a kite on
// a thread of a single point. Driven through the input model.
#include <algorithm>

#include "characters/characters.h"
#include "platform/core/loader.h"
#include "room_fixture.h"

namespace playhouse::test {
namespace {

class ThreadsTest : public RoomFixture {
 protected:
  ThreadsTest() {
    std::vector<std::string> problems;
    {
      Engine::LoadScope scope;
      problems = runtime_.loader().buildScene(PH_TEST_DIR "/props/fixtures/strings.json");
    }
    EXPECT_TRUE(problems.empty()) << problems.front();
    balloon_ = at("balloon").getComponent<AttacherObjects>();
    kite_ = at("kite").getComponent<AttacherObjects>();
    knot_ = &at("balloon/knot").transform();
    tail_ = &at("kite/tail").transform();
    frames(1);
  }
  Ref<AttacherObjects> balloon_, kite_;
  Ref<Transform> knot_, tail_;  // the moving ends, wherever their objects are carried
  SceneObject& at(const std::string& path) {
    SceneObject* o = engine().find("/strings/" + path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  AttacherObjects& balloon() { return *balloon_; }
  LineDrawer& lineOf(AttacherObjects& a) { return *a.threadUsing->object().getComponent<LineDrawer>(); }
  static glm::vec2 xy(const glm::vec3& p) { return {p.x, p.y}; }
  // Picks the balloon up, carries it to `to` and lets go; the drop decision runs 0.05 s later.
  void carryBalloonTo(glm::vec2 to) {
    const glm::vec2 from = xy(balloon().transform().position());
    press(from);
    for (int i = 1; i <= 4; ++i) moveTo(from + (to - from) * (float(i) / 4.0f));
    release();
    seconds(0.05f);
  }
  bool logged(const std::string& text) const {
    for (const auto& l : log::captured())
      if (l.text == text) return true;
    return false;
  }
};

TEST_F(ThreadsTest, TheThreadRunsFromThePegToTheBalloonAndFollowsTheDrag) {
  AttacherObjects& b = balloon();
  ASSERT_TRUE(b.threadUsing);
  LineDrawer& line = lineOf(b);
  ASSERT_EQ(line.positionCount(), 2);
  EXPECT_EQ(xy(line.points[0]), glm::vec2(-4, -2.5f));
  EXPECT_EQ(xy(line.points[1]), glm::vec2(-4, 0.5f));
  // The template's line takes the attacher's colour, opaque, and its width at both ends.
  EXPECT_EQ(line.colorAt(0), Color(0.8f, 0.1f, 0.1f, 1));
  EXPECT_EQ(line.colorAt(1), Color(0.8f, 0.1f, 0.1f, 1));
  EXPECT_FLOAT_EQ(line.widthAt(0), 0.05f);
  EXPECT_FLOAT_EQ(line.widthAt(1), 0.05f);

  press({-4, 1});
  moveTo({0, 1.5f});
  const glm::vec3 knot = knot_->position();
  EXPECT_NEAR(glm::distance(line.points[1], knot), 0, 1e-5f);
  EXPECT_EQ(xy(line.points[0]), glm::vec2(-4, -2.5f));  // the peg end stays
  release();
}

TEST_F(ThreadsTest, OntoAnAllowedAreaWithAFreePointItSlidesThereIn025s) {
  carryBalloonTo({3, 2.5f});
  Transform& point = at("hook/point0").transform();
  EXPECT_EQ(balloon().transform().parent(), &point);
  EXPECT_TRUE(logged("Object is dragged inside an area"));
  EXPECT_FALSE(balloon().ChildOfPAO);
  EXPECT_GT(glm::distance(balloon().transform().position(), point.position()), 0.05f);
  seconds(0.27f);
  EXPECT_NEAR(glm::distance(balloon().transform().position(), point.position()), 0, 1e-4f);
  EXPECT_TRUE(balloon().ChildOfPAO);
  EXPECT_EQ(balloon().object().getComponent<Sprite>()->sortingOrder, 6);  // just in front of the hook
  // The string now reaches from the peg up to the hook.
  EXPECT_NEAR(glm::distance(lineOf(balloon()).points[1], knot_->position()), 0, 1e-5f);
}

// Everywhere else it goes home: back to its first parent and place in 0.25 s, as it was sorted.
TEST_F(ThreadsTest, AFullAreaAnAreaNotAllowedAndTheGroundSendItHome) {
  const glm::vec3 home = balloon().transform().position();
  Transform* parent = balloon().transform().parent();
  for (glm::vec2 drop : {glm::vec2(3, -0.5f), glm::vec2(-1, 3.5f), glm::vec2(0, -3.2f)}) {
    SCOPED_TRACE(drop.x);
    carryBalloonTo(drop);
    EXPECT_EQ(balloon().transform().parent(), parent);
    EXPECT_GT(glm::distance(balloon().transform().position(), home), 0.1f);
    seconds(0.27f);
    EXPECT_NEAR(glm::distance(balloon().transform().position(), home), 0, 1e-4f);
    EXPECT_EQ(balloon().transform().localScale(), balloon().originalScale);
    EXPECT_EQ(balloon().object().getComponent<Sprite>()->sortingOrder, 10);
    EXPECT_FALSE(ItemMover::stop);
  }
  EXPECT_EQ(at("full_hook/point0").transform().childCount(), 1);
}

TEST_F(ThreadsTest, ThreadsDrawOneStepBehindTheHeldObjectThenBehindWhereItLands) {
  AttacherObjects& kite = *kite_;
  press({-4, 1});
  for (AttacherObjects* a : {&balloon(), &kite}) {
    EXPECT_EQ(lineOf(*a).sortingLayer, "Drag_Layer");
    EXPECT_EQ(lineOf(*a).sortingOrder, 9);
  }
  moveTo({0, 2.0f});
  moveTo({3, 2.5f});
  release();
  // At once on the default layer, behind the order it had when let go...
  EXPECT_EQ(lineOf(balloon()).sortingLayer, "Default");
  EXPECT_EQ(lineOf(balloon()).sortingOrder, 9);
  // ...and 0.25 s later behind the order the drop gave it (the hook's 5, plus one).
  seconds(0.2f);
  EXPECT_EQ(lineOf(balloon()).sortingOrder, 9);
  seconds(0.1f);
  EXPECT_EQ(lineOf(balloon()).sortingOrder, 5);
  EXPECT_EQ(lineOf(kite).sortingOrder, 5);
  EXPECT_EQ(lineOf(kite).sortingLayer, "Default");
}

TEST_F(ThreadsTest, AOnePointThreadShowsItsPointAtTheMovingEndFromTheFirstFrame) {
  AttacherObjects& kite = *kite_;
  ASSERT_TRUE(kite.threadUsing);
  LineDrawer& line = lineOf(kite);
  ASSERT_EQ(line.positionCount(), 1);
  EXPECT_NEAR(glm::distance(line.points[0], tail_->position()), 0, 1e-5f);
  EXPECT_EQ(kite.endPoint.get(), kite.threadUsing->firstPoint());
  // No allowed areas: always home.
  press({-1, 0});
  moveTo({3, 2.5f});
  release();
  seconds(0.4f);
  EXPECT_NEAR(glm::distance(kite.transform().position(), glm::vec3(-1, 0, 0)), 0, 1e-4f);
}

// Switched off and on again, the object makes a new thread and the old one goes: no second
// string hangs frozen where the object was.
TEST_F(ThreadsTest, EnablingAgainLeavesOneThread) {
  const auto threads = [&] { return engine().findAllWithTag("Thread").size(); };
  const std::size_t before = threads();
  Ref<ThreadRenderer> first = balloon().threadUsing;
  balloon().object().setActive(false);
  frames(1);
  EXPECT_EQ(threads(), before - 1);  // hidden while the balloon is away
  balloon().object().setActive(true);
  frames(1);
  EXPECT_EQ(threads(), before);
  EXPECT_FALSE(first);
  ASSERT_TRUE(balloon().threadUsing);
  EXPECT_EQ(xy(lineOf(balloon()).points[0]), glm::vec2(-4, -2.5f));
}

// A child who picks up a character takes the balloon from its hand: the balloon goes home.
TEST_F(ThreadsTest, PickingUpACharacterSendsTheBalloonInItsHandHome) {
  Ref<SceneObject> kid;
  {
    Engine::LoadScope scope;
    kid = &object("kid", {0, -1});
    kid->setTag("Character");
    sprite(*kid, {1, 2}, 8).sortingLayer = "Character_Layer";
    box(*kid, {1, 2});
    kid->addComponent<CharacterManager>();
    SceneObject& hand = object("hand", {0.8f, -1.2f}, kid.get());
    sprite(hand, {0.3f, 0.3f}, 9).sortingLayer = "Character_Layer";
    box(hand, {0.8f, 0.8f}).isTrigger = true;
    PlacingObjectData& area = hand.addComponent<PlacingObjectData>();
    area.objectForReference_SP = hand.getComponent<Sprite>();
    area.arrayOfPoints.push_back(&object("point0", {0.8f, -1.2f}, &hand).transform());
    balloon().arrayOfAreasToCollideWith.push_back(hand.getComponent<Collider>());
  }
  frames(1);
  carryBalloonTo({0.8f, -1.2f});
  seconds(0.3f);
  ASSERT_EQ(balloon().transform().parent(), &engine().find("/room/kid/hand/point0")->transform());
  press({0, -0.5f});
  EXPECT_EQ(ItemMover::selectedItem.get(), kid.get());
  EXPECT_EQ(balloon().transform().parent(), &engine().find("/strings")->transform());
  seconds(0.3f);
  EXPECT_NEAR(glm::distance(balloon().transform().position(), glm::vec3(-4, 1, 0)), 0, 1e-4f);
  release();
}

}  // namespace
}  // namespace playhouse::test
