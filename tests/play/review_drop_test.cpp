// Drops where the way back, the point choice or the ground search decides the outcome.
#include "play_fixture.h"

namespace playtest {
namespace {

class ReviewDropTest : public PlayFixture {
 protected:
  ReviewDropTest() {
    for (const char* n : {"Idle", "Hold", "Sit"}) {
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
    p.clips = {{"Idle", ""}, {"Hold", ""}, {"Sit", ""}};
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
    ::testing::Values(
        PointCase{"nearest_free", {{0.5f, 0}, {0.8f, 0}, {0.6f, 0}}, {0}, -1, {0, 0}, 2},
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
