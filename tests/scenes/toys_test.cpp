// The small animated toys, played in a fixture playground (fixtures/toys_playground.json: the
// playground's toys on a floor, four children standing on it, a plate on a shelf with an apple and
// a juice, and a bed with a moon over it), driven through the input model: each toy starts and
// stops once per change of who is on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "characters/characters.h"
#include "input/shared_flags.h"
#include "scenes/scene_file_fixture.h"

namespace playhouse::test {
namespace {

using namespace ph;

constexpr float kChest = 1.0f;  // grab height above a child's feet

class ToysTest : public SceneFileFixture {
 protected:
  // The pause flag is shared between tests. Lowering it here covers a test that ends with it
  // raised, and one that stops early at a failed ASSERT.
  ~ToysTest() override { shared_flags::levelMenuPause = false; }

  void SetUp() override { open(std::string(PH_TEST_DIR) + "/scenes/fixtures/toys_playground.json", 11); }

  // The object at the path must carry a T: the reference returned is made from the pointer that
  // was found.
  template <class T>
  T& component(const std::string& path) {
    T* c = at(path).getComponent<T>();
    EXPECT_NE(c, nullptr) << path;
    return *c;
  }
  SceneObject& kid(const std::string& name) { return at("/room/" + name); }
  static glm::vec2 feet(const SceneObject& o) { return glm::vec2(o.transform().position()); }
  // Looks at the direct parent only. Something placed deeper below the point does not count as
  // held by it.
  static bool holds(SceneObject& point, const SceneObject& who) {
    return who.transform().parent() == &point.transform();
  }

  // Carries a child by the chest so that its feet end at `to`, then lets every tween settle.
  void carryKid(SceneObject& k, glm::vec2 to) {
    // The grab and the drop are raised by the same amount, so the offset cancels and the feet land
    // on the target. For kFloorLeft at (5.4, -1.95) the finger lets go at (5.4, -0.95).
    carry(feet(k) + glm::vec2(0, kChest), to + glm::vec2(0, kChest));
    // This wait is longer than the trampoline's 0.2 s start delay, so tests that look at the
    // moment before a toy starts call carry directly.
    seconds(0.6f);
  }
  void carryItem(SceneObject& item, glm::vec2 to) {
    // Items are held 0.4 above their origin, lower than the children, with the same offset at both
    // ends.
    carry(feet(item) + glm::vec2(0, 0.4f), to + glm::vec2(0, 0.4f));
    seconds(0.6f);
  }

  // How often numbered sound n started since play record `from`.
  long startsOf(int n, std::size_t from) const {
    const std::vector<int> s = numberedSince(from);
    return std::count(s.begin(), s.end(), n);
  }
  bool motion(const std::string& playerPath) { return component<AnimationPlayer>(playerPath).getBool("motion"); }
};

// Where a child's feet go to land on each spot, in the fixture's world.
const glm::vec2 kFloorLeft{5.4f, -1.95f};  // free floor between the see-saw and the trampoline
// A second patch of free floor, away from kFloorLeft, for children leaving the bench and the
// slide.
const glm::vec2 kFloorRight{20.6f, -1.95f};
const glm::vec2 kTrampoline{7.5f, -0.9f};
const glm::vec2 kMachine{12.0f, -0.3f};
const glm::vec2 kSlideTop{15.8f, 1.4f};
const glm::vec2 kLadder{15.3f, -0.5f};
const glm::vec2 kSeeSawLeft{-0.7f, -0.7f};
const glm::vec2 kSeeSawRight{3.7f, -0.7f};
// Seats are 0.62 apart, starting 1.55 left of x = 23. Seat 1 is at 22.07 and seat 4 at 23.93; i
// runs from 0 to 5.
glm::vec2 benchSeat(int i) { return {23.0f - 1.55f + 0.62f * float(i), -0.7f}; }

// ---- trampoline, jumping machine, slide ----

struct MoverCase {
  const char* name;
  glm::vec2 spot;
  const char* point;
  // Paths of AnimationPlayers. The trampoline has two, its point and its mat, and both must start
  // and stop together.
  std::vector<const char*> players;  // every mover whose "motion" runs
  int sound;                         // the numbered sound it starts
};
// GoogleTest finds this overload through the argument's namespace and prints the name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const MoverCase& c, std::ostream* os) { *os << c.name; }

class MoverTest : public ToysTest, public ::testing::WithParamInterface<MoverCase> {};

// Follows one child through a whole visit: arrival, the delay, the ride and leaving. The play
// record is marked at the start and again after leaving, so the two counts of the sound stay
// apart.
TEST_P(MoverTest, StartsAFifthOfASecondAfterAChildArrivesMovesItAndStopsAtOnceWhenItLeaves) {
  const MoverCase& c = GetParam();
  SceneObject& leo = kid("leo");
  SceneObject& point = at(c.point);
  const std::size_t from = playCount();
  carry(feet(leo) + glm::vec2(0, kChest), c.spot + glm::vec2(0, kChest));
  // The delay is measured from the frame in which the point becomes the child's parent, not from
  // the release of the finger. The limit of 30 frames keeps the loop from hanging if the child
  // never arrives.
  int arrived = 0;  // frames from the child's arrival on the point
  while (!holds(point, leo) && arrived++ < 30) frames(1);
  ASSERT_TRUE(holds(point, leo)) << c.name;
  // The first check falls 0.15 s after arrival and the next at about 0.25 s, one on each side of
  // the 0.2 s delay.
  frames(int(0.15f / kDt));
  for (const char* p : c.players) EXPECT_FALSE(motion(p)) << p << ": started before 0.2 s";
  EXPECT_EQ(startsOf(c.sound, from), 0);
  frames(int(0.1f / kDt));
  for (const char* p : c.players) EXPECT_TRUE(motion(p)) << p;

  // The child rides with the toy; its sound started once however long it stays.
  glm::vec2 low = feet(leo), high = feet(leo);
  // Collects the smallest and largest x and y of the feet over 90 frames. The diagonal of that box
  // measures the movement, whether the toy moves the child up, sideways or both.
  for (int i = 0; i < 90; ++i) {
    frames(1);
    low = glm::min(low, feet(leo));
    high = glm::max(high, feet(leo));
  }
  EXPECT_GT(glm::length(high - low), 0.3f) << c.name << ": the child did not move with the toy";
  EXPECT_EQ(startsOf(c.sound, from), 1) << c.name;
  EXPECT_TRUE(point.getComponent<jumping_jacks>()->onetime);

  carryKid(leo, kFloorLeft);
  EXPECT_FALSE(holds(point, leo));
  for (const char* p : c.players) EXPECT_FALSE(motion(p)) << p;
  EXPECT_FALSE(sounding(c.sound)) << c.name;
  EXPECT_FALSE(point.getComponent<jumping_jacks>()->onetime);
  const std::size_t afterLeaving = playCount();
  // Five times the start delay, so a start still pending when the child left would show up here.
  seconds(1.0f);
  EXPECT_EQ(startsOf(c.sound, afterLeaving), 0) << c.name << ": restarted with nobody on it";
  for (const char* p : c.players) EXPECT_FALSE(motion(p)) << p;
}

// The lambda turns each case name into part of the test name. GoogleTest accepts only letters,
// digits and underscores there, and the names must be unique.
INSTANTIATE_TEST_SUITE_P(
    EveryMover, MoverTest,
    ::testing::Values(
        MoverCase{"trampoline",
                  kTrampoline,
                  "/toys/trampoline/mat_area/point0",
                  {"/toys/trampoline/mat_area/point0", "/toys/trampoline/mat"},
                  61},
        MoverCase{
            "jumping_machine", kMachine, "/toys/jumping_machine/platform/area/point0", {"/toys/jumping_machine"}, 36},
        MoverCase{"slide", kSlideTop, "/toys/slide/top/point0", {"/toys/slide/top/point0"}, 62}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToysTest, AChildGoneBeforeTheStartLeavesTheTrampolineStill) {
  SceneObject& point = at("/toys/trampoline/mat_area/point0");
  SceneObject& mia = kid("mia");
  carryKid(mia, kTrampoline);
  ASSERT_TRUE(holds(point, mia));
  // This first visit takes the trampoline through a full start and stop, so the second arrival
  // meets a toy that has already run.
  carryKid(mia, kFloorLeft);

  // A second child arrives, and is taken away (here by the scene) before the 0.2 s are over.
  SceneObject& leo = kid("leo");
  carry(feet(leo) + glm::vec2(0, kChest), kTrampoline + glm::vec2(0, kChest));
  int n = 0;
  while (!holds(point, leo) && n++ < 30) frames(1);
  ASSERT_TRUE(holds(point, leo));
  frames(3);
  // Changing the parent directly takes no time, whereas carrying the child off would use up frames
  // of the short delay.
  leo.transform().setParent(&at("/room/floor").transform());
  // Marked only now, so the sound from the first child's visit is not counted.
  const std::size_t from = playCount();
  seconds(0.5f);
  EXPECT_FALSE(motion("/toys/trampoline/mat_area/point0"));
  EXPECT_FALSE(motion("/toys/trampoline/mat"));
  EXPECT_EQ(startsOf(61, from), 0);
}

// ---- see-saw and seats ----

TEST_F(ToysTest, SeeSawRocksOnlyWhileBothSeatsAreTaken) {
  auto& seesaw = component<see_saw>("/toys/see_saw");
  auto& left = component<set_off_sitting_collider>("/toys/see_saw/seat_left");
  SceneObject& mia = kid("mia");
  SceneObject& leo = kid("leo");
  const std::size_t from = playCount();

  carryKid(mia, kSeeSawLeft);
  // The child hangs under a seat point, and that point hangs under the seat, so the seat is two
  // levels up.
  ASSERT_EQ(mia.transform().parent()->parent(), &at("/toys/see_saw/seat_left/seat").transform());
  EXPECT_EQ(mia.getComponent<AnimationPlayer>()->currentState(), "child_sit");
  EXPECT_EQ(left.count, -24);
  EXPECT_FALSE(component<Collider>("/toys/see_saw/seat_left/seat").enabled());
  EXPECT_EQ(seesaw.countss, 1);
  // Twice the 0.5 s delay, so one child alone had time enough to set the see-saw going if it
  // could.
  seconds(1.0f);
  EXPECT_FALSE(motion("/toys/see_saw")) << "rocks with one child";
  EXPECT_EQ(startsOf(61, from), 0);

  carry(feet(leo) + glm::vec2(0, kChest), kSeeSawRight + glm::vec2(0, kChest));
  // Waits for the second seat to be counted, so that the 0.5 s are measured from that frame. The
  // checks then fall at 0.45 s and about 0.55 s.
  int n = 0;
  while (seesaw.countss < 2 && n++ < 30) frames(1);
  ASSERT_EQ(seesaw.countss, 2);
  frames(int(0.45f / kDt));
  EXPECT_FALSE(motion("/toys/see_saw")) << "rocks before 0.5 s";
  frames(int(0.1f / kDt));
  EXPECT_TRUE(motion("/toys/see_saw"));
  EXPECT_TRUE(sounding(61));
  // The children go up and down with the seats.
  float low = feet(mia).y, high = low;
  // The first child is the one watched, which shows that a child seated before the start rides
  // along too.
  for (int i = 0; i < 150; ++i) {
    frames(1);
    low = std::min(low, feet(mia).y);
    high = std::max(high, feet(mia).y);
  }
  EXPECT_GT(high - low, 0.5f);
  EXPECT_EQ(startsOf(61, from), 1);

  carryKid(leo, kFloorLeft);
  EXPECT_EQ(seesaw.countss, 1);
  EXPECT_FALSE(motion("/toys/see_saw"));
  EXPECT_FALSE(sounding(61));
  // Marked after the child is off, so only a renewed start would count. The wait that follows is
  // again longer than the start delay.
  const std::size_t afterLeaving = playCount();
  seconds(1.0f);
  EXPECT_EQ(startsOf(61, afterLeaving), 0) << "the sound came back after a child got off";
  EXPECT_FALSE(motion("/toys/see_saw"));
  EXPECT_TRUE(component<Collider>("/toys/see_saw/seat_right/seat").enabled()) << "the free seat stays open";
}

TEST_F(ToysTest, BenchTakesOneSitterAndOpensAgainWhenItLeaves) {
  auto& bench = component<set_off_sitting_collider>("/toys/bench");
  SceneObject& zara = kid("zara");
  SceneObject& leo = kid("leo");
  auto seatsOpen = [&] {
    int open = 0;
    // Each enabled() adds 1 when true, so the sum is the number of seats that can be taken.
    for (int i = 0; i < 6; ++i) open += component<Collider>("/toys/bench/seat_" + std::to_string(i)).enabled();
    return open;
  };
  ASSERT_EQ(seatsOpen(), 6);

  carryKid(zara, benchSeat(1));
  ASSERT_TRUE(holds(at("/toys/bench/seat_1/point0"), zara));
  // One sitter closes all six seats, not just its own.
  EXPECT_EQ(seatsOpen(), 0);
  EXPECT_EQ(bench.count, -24);

  // Seat 4 is empty but closed, so the child must not end up there. The loop checks that seat 1
  // alone holds a child.
  carryKid(leo, benchSeat(4));
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(at("/toys/bench/seat_" + std::to_string(i) + "/point0").transform().childCount(), i == 1 ? 1u : 0u);
  EXPECT_EQ(bench.count, -24);

  carryKid(zara, kFloorRight);
  EXPECT_EQ(seatsOpen(), 6);
  EXPECT_EQ(bench.count, 0);
  EXPECT_FALSE(bench.onetimes);

  // The next child sits where the first one could not.
  carryKid(leo, benchSeat(4));
  EXPECT_TRUE(holds(at("/toys/bench/seat_4/point0"), leo));
  EXPECT_EQ(seatsOpen(), 0);
}

TEST_F(ToysTest, SeatWhoseCountStaysAboveZeroStillOpensWhenTheSitterLeaves) {
  // Only the first seat's collider is listed: one sitter there counts +6 rather than below 0.
  auto& bench = component<set_off_sitting_collider>("/toys/bench");
  // Has to be done before the child sits down, so that the count is made with the short list. It
  // comes out as 6 here against -24 with the full bench, so opening the seat again cannot depend
  // on a count below zero.
  bench.chairs_collider.resize(1);
  SceneObject& zara = kid("zara");
  carryKid(zara, benchSeat(0));
  ASSERT_TRUE(holds(at("/toys/bench/seat_0/point0"), zara));
  EXPECT_FALSE(component<Collider>("/toys/bench/seat_0").enabled());
  EXPECT_EQ(bench.count, 6);
  carryKid(zara, kFloorRight);
  EXPECT_TRUE(component<Collider>("/toys/bench/seat_0").enabled());
  EXPECT_EQ(bench.count, 0);
}

TEST_F(ToysTest, ContentRulesAskForSixSeatPointsAndTwoSeatsUnderTheSeeSaw) {
  auto problemsOf = [](const Component& c) {
    std::vector<std::string> problems;
    c.classInfo().validateAll(c, problems);
    return problems;
  };
  auto& bench = component<set_off_sitting_collider>("/toys/bench");
  auto& seesaw = component<see_saw>("/toys/see_saw");
  // The untouched scene has to pass first. Otherwise the messages expected below could have been
  // there before the changes.
  EXPECT_TRUE(problemsOf(bench).empty());
  EXPECT_TRUE(problemsOf(seesaw).empty());

  bench.obje_chairs.pop_back();
  EXPECT_EQ(problemsOf(bench), std::vector<std::string>{"obje_chairs: a seat needs at least six seat points, got 5"});
  // Taking the right seat out of the see-saw leaves no valid seat at child index 1, which the
  // message names.
  at("/toys/see_saw/seat_right").transform().setParent(nullptr);
  EXPECT_EQ(problemsOf(seesaw), std::vector<std::string>{"child 1 must be a seat with a set_off_sitting_collider"});
}

// ---- hidden areas ----

struct SpotCase {
  const char* name;
  glm::vec2 spot;
  const char* point;
};
void PrintTo(const SpotCase& c, std::ostream* os) { *os << c.name; }

class SlideSpotTest : public ToysTest, public ::testing::WithParamInterface<SpotCase> {};

TEST_P(SlideSpotTest, EitherSpotTakenHidesTheLandingAndBothFreeShowIt) {
  const SpotCase& c = GetParam();
  SceneObject& landing = at("/toys/slide/slide_end");
  SceneObject& sam = kid("sam");
  ASSERT_TRUE(landing.activeSelf());
  // Each case puts a child on one spot with the other one free, so either spot must be able to
  // hide the landing alone.
  carryKid(sam, c.spot);
  ASSERT_TRUE(holds(at(c.point), sam)) << c.name;
  EXPECT_FALSE(landing.activeSelf()) << c.name;
  carryKid(sam, kFloorRight);
  EXPECT_TRUE(landing.activeSelf()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(BothSpots, SlideSpotTest,
                         ::testing::Values(SpotCase{"top", kSlideTop, "/toys/slide/top/point0"},
                                           SpotCase{"ladder", kLadder, "/toys/slide/ladder/point0"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToysTest, AChildSittingOnTheHiddenLandingStaysInSight) {
  SceneObject& sam = kid("sam");
  SceneObject& zara = kid("zara");
  SceneObject& landing = at("/toys/slide/slide_end");
  carryKid(sam, {20.2f, -0.4f});
  // The child's point stands beside slide_end and not under it. That is why hiding the landing
  // does not hide the child.
  ASSERT_TRUE(holds(at("/toys/slide/slide_end_point"), sam));
  carryKid(zara, kLadder);
  EXPECT_FALSE(landing.activeSelf());
  // activeInHierarchy also takes the parents into account, so it would turn false if any object
  // above the child were switched off.
  EXPECT_TRUE(sam.activeInHierarchy());
}

// ---- bed ----

TEST_F(ToysTest, BedShowsSleepWhileAChildLiesOnItAndKeepsTheClosedEyes) {
  auto& zzz = component<ParticleEffect>("/room/bed/zzz");
  auto& eyes = component<AnimationPlayer>("/room/bed/moon/eyes_open");
  SceneObject& closed = at("/room/bed/moon/eyes_closed");
  SceneObject& mia = kid("mia");
  ASSERT_FALSE(zzz.isPlaying());

  // The second round starts with the closed eyes already showing, since they stay active after the
  // child leaves, and the rest must still switch on and off as before.
  for (int round = 0; round < 2; ++round) {
    carryKid(mia, {15.0f, 3.9f});
    ASSERT_TRUE(holds(at("/room/bed/bed_top/point0"), mia)) << round;
    EXPECT_EQ(mia.getComponent<AnimationPlayer>()->currentState(), "child_lie");
    EXPECT_TRUE(zzz.isPlaying()) << round;
    EXPECT_GT(zzz.particleCount(), 0) << round;
    EXPECT_FALSE(eyes.enabled()) << round;
    EXPECT_TRUE(closed.activeSelf()) << round;

    // Lying, the child reaches from its feet towards the pillow.
    carry(feet(mia) + glm::vec2(-kChest, 0.1f), kFloorLeft + glm::vec2(0, kChest));
    seconds(0.6f);
    ASSERT_FALSE(holds(at("/room/bed/bed_top/point0"), mia)) << round;
    EXPECT_TRUE(eyes.enabled()) << round;
    EXPECT_TRUE(closed.activeSelf()) << round;
    seconds(1.6f);  // the last particles fade out
    EXPECT_FALSE(zzz.isPlaying()) << round;
    EXPECT_EQ(zzz.particleCount(), 0) << round;
  }
}

// ---- eating ----

struct FoodCase {
  const char* item;
  int sound;
};
void PrintTo(const FoodCase& c, std::ostream* os) { *os << c.item; }

class EatingTest : public ToysTest, public ::testing::WithParamInterface<FoodCase> {};

TEST_P(EatingTest, PlaysItsSoundAndParticlesOnceEachTimeItIsPut) {
  const FoodCase& c = GetParam();
  SceneObject& item = at(std::string("/room/") + c.item);
  SceneObject& point = at("/room/plate/point0");
  auto& sparkle = *point.getComponent<ParticleEffect>();
  // The second round shows that taking the item away resets the point: Playones is false again,
  // and the next placing plays anew.
  for (int round = 0; round < 2; ++round) {
    const std::size_t from = playCount();
    carryItem(item, {7.5f, 4.3f});
    ASSERT_TRUE(holds(point, item)) << c.item << " " << round;
    EXPECT_TRUE(sparkle.isPlaying());
    seconds(1.0f);
    std::vector<int> eaten;
    // Keeps only the two eating sounds, so other numbered sounds started by the carrying do not
    // matter. The list must then hold the item's own sound exactly once, which also rules out the
    // other one.
    for (int n : numberedSince(from))
      if (n == 9 || n == 10) eaten.push_back(n);
    EXPECT_EQ(eaten, std::vector<int>{c.sound}) << c.item << " " << round;
    carryItem(item, {3.0f, 4.05f});
    EXPECT_FALSE(holds(point, item));
    EXPECT_FALSE(point.getComponent<play_eating_particles>()->Playones);
  }
}

INSTANTIATE_TEST_SUITE_P(FoodAndDrink, EatingTest, ::testing::Values(FoodCase{"juice", 9}, FoodCase{"apple", 10}),
                         [](const auto& info) { return std::string(info.param.item); });

// ---- hopping toy ----

TEST_F(ToysTest, HoppingToyHopsToEitherSideOnlyAndSitsStillWhileTheGameIsPaused) {
  SceneObject& bunny = at("/toys/hopping_toy/bunny");
  auto& hop = *bunny.getComponent<tap_for_tries>();
  bool sides[2] = {false, false};
  for (int i = 0; i < 8; ++i) {
    const std::size_t from = playCount();
    // The position is read anew for each hop, because the toy has moved since the last press.
    press(feet(bunny));
    release();
    EXPECT_EQ(numberedSince(from), std::vector<int>{41});
    seconds(0.35f);
    // Has to stop the test on any other value, since randoml is used as an index into the
    // two-element array on the next line.
    ASSERT_TRUE(hop.randoml == 0 || hop.randoml == 1);
    sides[hop.randoml] = true;
    // The goal is a fixed local x, not a step from the current place: 0 leads to -0.3 and 1 to
    // 0.3. Two hops to the same side therefore end at the same x.
    EXPECT_NEAR(bunny.transform().localPosition().x, hop.randoml == 0 ? -0.3f : 0.3f, 1e-4f);
  }
  EXPECT_TRUE(sides[0] && sides[1]) << "eight hops with the seeded source go both ways";

  shared_flags::levelMenuPause = true;
  const float x = bunny.transform().localPosition().x;
  const std::size_t from = playCount();
  press(feet(bunny));
  release();
  seconds(0.35f);
  EXPECT_TRUE(numberedSince(from).empty());
  // Compared exactly, since a toy that ignores the press has no reason to move at all. The flag
  // stays raised here and the fixture's destructor lowers it.
  EXPECT_EQ(bunny.transform().localPosition().x, x);
}

}  // namespace
}  // namespace playhouse::test
