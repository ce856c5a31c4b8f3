// The birds: now and then a bird flies from a starting point to a free perch and settles there
// until the perch is tapped. Played in fixtures/birds.json: four perches in a row at y = 3 and
// four starting points (left, right, top centre, low left).
#include <cmath>

#include "scenes/scene_file_fixture.h"

namespace playhouse::test {
namespace {

// Drives the bird rounds frame by frame and watches which perch gets which bird. A perch index in
// the tests is the position in this list, so index 3 is perch4. Tests either let the timed rounds
// run, or stop them with send(), which launches one bird with a chosen start, perch and speed.
// waitForPerch() then steps frames until that perch is held, and tapPerch() frees it again. After
// send() the rounds stay stopped until onStart() or a new load begins them.
const char* const kPerches[] = {"/room/perch1", "/room/perch2", "/room/perch3", "/room/perch4"};

class BirdsTest : public SceneFileFixture {
 protected:
  void SetUp() override {
    load("birds");
    frames(1);  // the first frame: the perches clear their flags, the rounds begin
  }
  Birds_AI& ai() { return *at("/birds").getComponent<Birds_AI>(); }
  static bool held(int perch) { return perchHeld(perch); }
  // The flying birds, in hierarchy order.
  std::vector<SceneObject*> flying() {
    // Only root objects count. The picture of a settled bird is a child of its perch, so a bird
    // leaves this list once it has landed.
    std::vector<SceneObject*> out;
    for (Transform* r : engine().roots())
      if (r->object().name() == "bird(Clone)") out.push_back(&r->object());
    return out;
  }
  // Sends a bird now from start point `from` to perch `to`, as an attempt that drew them. The
  // rounds stop, so that no drawn bird takes over.
  SceneObject* send(int from, int to, float speed = 5.0f) {
    Birds_AI& b = ai();
    b.stopAllRoutines();
    b.sort2 = from;
    b.sort = to;
    b.speed = speed;
    b.onetime = false;
    b.genteratorrs();
    // The flying object is destroyed when it lands, so a test that looks at it later keeps it in a
    // Ref, which then reads as empty.
    return b.bird.get();
  }
  void tapPerch(int perch) {
    const glm::vec3 p = at(kPerches[perch]).transform().position();
    tap({p.x, p.y});
  }
  // Runs frames until a bird sits on `perch` or `limit` seconds have gone.
  bool waitForPerch(int perch, float limit) {
    // The flag is tested before each frame, so a perch that is already held returns true without
    // any time passing.
    for (int i = 0; i < int(limit / kDt) && !held(perch); ++i) frames(1);
    return held(perch);
  }
};

TEST_F(BirdsTest, AttemptsCome2sInThenAfter10And12sWhileEveryBirdIsTappedAway) {
  const double start = engine().time().time;
  std::vector<double> made;
  Ref<SceneObject> last;
  while (engine().time().time - start < 47.0) {
    frames(1);
    // A new attempt is noticed by a change of the current bird, so its time is known only to the
    // frame.
    if (SceneObject* b = ai().bird.get(); b && b != last.get()) {
      last = b;
      made.push_back(engine().time().time - start);
    }
    // Freeing each perch at once keeps all four open. An attempt that drew a taken perch would
    // bring no new bird and leave a gap in the list.
    for (int p = 0; p < 4; ++p)
      if (held(p)) tapPerch(p);
  }
  // The first comes at 2 s, then gaps of 10 and 12 s take turns: 2 + 10 = 12, + 12 = 24, + 10 =
  // 34, + 12 = 46. The loop ends at 47 s, before the next one at 56.
  const double expected[] = {2, 12, 24, 34, 46};
  ASSERT_EQ(made.size(), std::size(expected));
  for (std::size_t i = 0; i < made.size(); ++i) EXPECT_NEAR(made[i], expected[i], 2.5 * kDt) << "attempt " << i;
}

TEST_F(BirdsTest, ABirdFliesStraightToItsPerchAndSettlesWithOneSound) {
  SceneObject* b = send(0, 3, 4.0f);  // from (-8, 3) to perch4 at (6, 3), past the other three
  ASSERT_NE(b, nullptr);
  Ref<SceneObject> bird = b;
  frames(30);
  EXPECT_NEAR(bird->transform().position().x, -8.0f + 4.0f * 30 * kDt, 1e-3f);
  EXPECT_FLOAT_EQ(bird->transform().position().y, 3.0f);
  EXPECT_EQ(Birds_AI::target_name, "perch4");
  EXPECT_EQ(ai().show_target_name, "perch4");

  // Counting starts in mid-flight, so only sounds from here on are compared.
  const std::size_t from = playCount();
  ASSERT_TRUE(waitForPerch(3, 5.0f));
  frames(2);
  EXPECT_FALSE(bird) << "the flying bird is gone once it has landed";
  EXPECT_TRUE(childOn(kPerches[3], 0));
  EXPECT_TRUE(childEffect(kPerches[3], 1).isPlaying());
  // The perches lie in one row at the height of the flight, so the bird crosses the first three;
  // only the one named as target may take it.
  for (int p = 0; p < 3; ++p) {
    EXPECT_FALSE(held(p)) << "a bird passes through perches it does not fly to";
    EXPECT_FALSE(childOn(kPerches[p], 0));
  }
  // A sound repeated on later frames would show up as a second 60 in the list.
  frames(60);
  EXPECT_EQ(numberedSince(from), std::vector<int>{60}) << "the arrival sounds once";
  EXPECT_TRUE(at(kPerches[3]).getComponent<POS4_Check>()->check_hold);
}

TEST_F(BirdsTest, TheFirstTapOnAPerchLetsItsBirdGoAndASecondDoesNothing) {
  send(1, 2);
  ASSERT_TRUE(waitForPerch(2, 5.0f));
  frames(1);
  const char* perch = kPerches[2];
  // The landing started this effect. It is cleared and stopped so that playing after the tap can
  // only come from the tap.
  childEffect(perch, 1).clear();
  childEffect(perch, 1).stop();

  std::size_t from = playCount();
  tapPerch(2);
  EXPECT_EQ(numberedSince(from), std::vector<int>{60});
  EXPECT_FALSE(held(2));
  EXPECT_FALSE(childOn(perch, 0));
  EXPECT_TRUE(childEffect(perch, 1).isPlaying());
  EXPECT_TRUE(childOn(perch, 2)) << "the leaving picture shows";
  // The looks at 1.9 s and 2.1 s bracket the 2 s for which the picture shows.
  seconds(1.9f);
  EXPECT_TRUE(childOn(perch, 2));
  seconds(0.2f);
  EXPECT_FALSE(childOn(perch, 2)) << "and hides 2 s later";

  childEffect(perch, 1).clear();
  childEffect(perch, 1).stop();
  from = playCount();
  tapPerch(2);
  seconds(0.5f);
  EXPECT_EQ(numberedSince(from), std::vector<int>{});
  EXPECT_FALSE(childEffect(perch, 1).isPlaying());
  EXPECT_FALSE(childOn(perch, 2));
  EXPECT_FALSE(childOn(perch, 0));
}

TEST_F(BirdsTest, WithEveryPerchTakenNoBirdComesUntilOneIsTappedFree) {
  for (int p = 0; p < 4; ++p) {
    send(p % 2, p);
    ASSERT_TRUE(waitForPerch(p, 5.0f)) << p;
  }
  SceneObject* lastBefore = ai().bird.get();
  // send() stopped the rounds, so they have to be started again before the wait means anything.
  ai().onStart();  // the rounds begin again
  seconds(60.0f);
  EXPECT_TRUE(flying().empty());
  EXPECT_EQ(ai().bird.get(), lastBefore);
  for (int p = 0; p < 4; ++p) EXPECT_TRUE(held(p));

  tapPerch(1);
  // An attempt can draw a perch that is still taken and bring nothing. At 10 to 12 s apart, 120 s
  // leaves room for about ten tries.
  ASSERT_TRUE(waitForPerch(1, 120.0f)) << "a later attempt finds the free perch";
  for (int p = 0; p < 4; ++p) EXPECT_TRUE(held(p));
  EXPECT_TRUE(flying().empty());
}

struct MirrorCase {
  int start;     // index of `pos`
  float scaleX;  // of the new bird
  float scaleZ;
};
// GoogleTest finds this by its name and prints the start index in failures instead of the raw
// bytes of the struct.
void PrintTo(const MirrorCase& c, std::ostream* os) { *os << "start " << c.start; }

class BirdMirrorTest : public BirdsTest, public ::testing::WithParamInterface<MirrorCase> {};

TEST_P(BirdMirrorTest, ABirdFromTheLeftIsMirroredAndOneFromTheMiddleKeepsItsScale) {
  const MirrorCase& c = GetParam();
  SceneObject* b = send(c.start, 0);
  ASSERT_NE(b, nullptr);
  // No frame has run since the launch, so scale and position are still those the bird was created
  // with.
  EXPECT_EQ(b->transform().localScale(), glm::vec3(c.scaleX, 1.0f, c.scaleZ));
  EXPECT_EQ(b->transform().position(), ai().pos[std::size_t(c.start)]->position());
}

INSTANTIATE_TEST_SUITE_P(EveryStart, BirdMirrorTest,
                         ::testing::Values(MirrorCase{0, -1.0f, 0.0f},   // x = -8
                                           MirrorCase{1, 1.0f, 0.0f},    // x = 8
                                           MirrorCase{2, 1.0f, 1.0f},    // x = 0: the template's scale
                                           MirrorCase{3, -1.0f, 0.0f}));  // x = -8, low

TEST_F(BirdsTest, TheNewestBirdTakesOverAndTheOlderOneStaysWhereItIs) {
  Ref<SceneObject> older = send(0, 1);  // towards perch2
  frames(30);
  // Taken just before the second launch; the older bird must not move from here, although it still
  // exists.
  const glm::vec3 stopped = older->transform().position();
  Ref<SceneObject> newer = send(1, 2);  // from the right, towards perch3
  frames(1);
  EXPECT_EQ(Birds_AI::target_name, "perch3");
  ASSERT_TRUE(waitForPerch(2, 5.0f));
  frames(30);
  ASSERT_TRUE(older);
  EXPECT_EQ(older->transform().position(), stopped);
  EXPECT_FALSE(held(1)) << "the older bird never reaches its perch";
  EXPECT_FALSE(newer);
}

TEST_F(BirdsTest, AnAttemptThatFindsItsPerchTakenLeavesTheBirdInFlightOnItsWay) {
  // Fills perches 2 to 4 and leaves only perch1 open, so every draw but that one fails.
  for (int p = 1; p < 4; ++p) {
    send(p % 2, p);
    ASSERT_TRUE(waitForPerch(p, 5.0f)) << p;
  }
  send(1, 0, 4.0f);  // from the right, to perch1 at the far end
  frames(10);
  int failed = 0;
  // The draws are random, so up to 40 attempts are made to see three that fail. One that draws
  // perch1 replaces the bird in flight and is not counted.
  for (int i = 0; i < 40 && failed < 3; ++i) {
    Ref<SceneObject> flying = ai().bird;
    const float speed = ai().speed;
    const int start = ai().sort2;
    ai().genrate_crow();
    if (ai().bird.get() != flying.get()) continue;  // it drew perch1: the newer bird takes over
    ++failed;
    // A failed attempt must leave perch, start and speed as they were, since the bird in flight
    // still flies by them.
    EXPECT_EQ(ai().sort, 0);
    EXPECT_EQ(ai().sort2, start);
    EXPECT_FLOAT_EQ(ai().speed, speed);
    frames(1);
    EXPECT_EQ(Birds_AI::target_name, "perch1");
  }
  ASSERT_EQ(failed, 3) << "three attempts drew a taken perch";
  ASSERT_TRUE(waitForPerch(0, 10.0f));
  for (int p = 0; p < 4; ++p) EXPECT_TRUE(held(p));
  EXPECT_TRUE(flying().empty());
}

TEST_F(BirdsTest, APauseHoldsTheBirdsBackAndTheyComeAgainAfterIt) {
  shared_flags::levelMenuPause = true;
  load("birds");  // the pause is raised when the first round begins
  // Raised again so that it is up during the wait, whatever the load did to it.
  shared_flags::levelMenuPause = true;
  seconds(30.0f);
  EXPECT_TRUE(flying().empty());
  EXPECT_FALSE(ai().bird);

  shared_flags::levelMenuPause = false;
  // The 2 s before the first bird count from the end of the pause: none after 1.9 s, one after 2.1
  // s.
  seconds(1.9f);
  EXPECT_TRUE(flying().empty());
  seconds(0.2f);
  ASSERT_EQ(flying().size(), 1u) << "the rounds go on once the pause is over";

  // A bird in flight stands still while the game is paused.
  Ref<SceneObject> b = ai().bird;
  frames(10);
  const glm::vec3 before = b->transform().position();
  shared_flags::levelMenuPause = true;
  seconds(1.0f);
  EXPECT_EQ(b->transform().position(), before);
  shared_flags::levelMenuPause = false;
  frames(1);
  EXPECT_NE(b->transform().position(), before);
}

TEST_F(BirdsTest, SeededRunsSendTheSameBirdsToTheSamePerches) {
  auto visits = [this] {
    std::vector<int> out;
    Ref<SceneObject> last;
    for (int i = 0; i < int(60.0f / kDt); ++i) {
      frames(1);
      if (SceneObject* b = ai().bird.get(); b && b != last.get()) {
        last = b;
        // Packs perch, start and speed into one number: perch index 2, start 3 and speed 5 give
        // 235. The speed loses its fraction.
        out.push_back(ai().sort * 100 + ai().sort2 * 10 + int(ai().speed));
      }
    }
    return out;
  };
  const std::vector<int> first = visits();
  load("birds", 11);
  // One frame after the load, as in SetUp, so both runs are watched from the same moment.
  frames(1);
  const std::vector<int> second = visits();
  // Two empty lists would also be equal.
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(first, second);
}

TEST_F(BirdsTest, TheCheckerNamesABirdsSetUpThatCannotWork) {
  auto problems = [](const Component& c) {
    std::vector<std::string> out;
    c.classInfo().validateAll(c, out);
    return out;
  };
  // The untouched scene must report nothing, so the messages below come from the changes made
  // here.
  EXPECT_EQ(problems(ai()), std::vector<std::string>{});
  EXPECT_EQ(problems(*at(kPerches[0]).getComponent<POS1_Check>()), std::vector<std::string>{});

  ai().targets.pop_back();
  ai().pos[1] = Ref<Transform>();
  ai().crow = TemplateRef{};
  // The whole list is compared, so an extra message or another order fails too.
  EXPECT_EQ(problems(ai()), (std::vector<std::string>{"targets: the birds need their four perches",
                                                      "pos: an entry names no starting point",
                                                      "crow: the birds need their bird template"}));
  SceneObject& perch = at(kPerches[1]);
  perch.getComponent<BoxCollider>()->isTrigger = false;
  engine().destroy(perch.transform().child(2)->object());
  // The frame lets the destroyed child go before the children are counted.
  frames(1);
  EXPECT_EQ(problems(*perch.getComponent<POS2_Check>()),
            (std::vector<std::string>{"a perch needs a trigger collider for the arriving bird",
                                      "a perch needs three children: the perched bird, its effect and the leaving picture"}));
}

}  // namespace
}  // namespace playhouse::test
