// Sand play: the spoon pours sand into the bucket, the tipped bucket pours it out. Played in
// fixtures/sand.json: the spoon at (-2, -1.5), the bucket at (2, -1.5) with its sand level.
#include <cmath>

#include "scenes/scene_file_fixture.h"

namespace playhouse::test {
namespace {

// Drives the spoon and the bucket with a simulated finger and reads back the sand level, the
// particle effects, the numbered sounds and the touch flags. Both props work on the same level:
// time with the spoon over the bucket raises it, time carrying the tipped bucket lowers it, and
// either can be broken off and taken up again. Each test starts from a freshly loaded scene with
// an empty bucket, so those about emptying fill it first. A press has to come before a carry and a
// release after it.
constexpr glm::vec2 kSpoonHome{-2.0f, -1.5f};
constexpr glm::vec2 kBucketHome{2.0f, -1.5f};
constexpr glm::vec2 kOverBucket{2.0f, -0.8f};  // the spoon's trigger on the bucket
constexpr glm::vec2 kAside{-2.0f, 1.0f};       // clear of the bucket
// Local height of the sand in a full bucket; an empty one reads 0. Checks for a state in between
// mostly ask for more than 0.05 and less than 0.33.
constexpr float kFull = 0.38f;

class SandTest : public SceneFileFixture {
 protected:
  // load() also clears the touch flags and resets the statics, so each test begins with the touch
  // free.
  void SetUp() override {
    load("sand");
    frames(1);
  }
  static spoon_drag& spoon() { return *at("/room/spoon").getComponent<spoon_drag>(); }
  static bukets_move& bucket() { return *at("/room/bucket").getComponent<bukets_move>(); }
  // Measured relative to the bucket, so carrying the bucket about does not in itself change the
  // reading.
  static float level() { return at("/room/bucket/sand_level").transform().localPosition().y; }
  static SceneObject& spoonSand() { return at("/room/spoon/spoon_sand"); }
  static bool playing(const std::string& path) { return at(path).getComponent<ParticleEffect>()->isPlaying(); }
  // Not the plain opposite of touchFree(): with just one of the two flags raised both functions
  // return false, so expecting either one pins down both flags.
  static bool touchHeld() { return GameManager::Instance().ForUI && GameManager::Instance().ForMiniGame; }
  static bool touchFree() { return !GameManager::Instance().ForUI && !GameManager::Instance().ForMiniGame; }
  // Carries what lies at `from` to `to` in a few moves, the finger still down; two frames more
  // let the next fixed step see the contacts there.
  void carry(glm::vec2 from, glm::vec2 to) {
    // From the spoon's home to the bucket the finger passes (-1, -1.325), (0, -1.15) and (1,
    // -0.975) and lands exactly on (2, -0.8). Nothing is pressed here, so the caller must have put
    // the finger down at `from`.
    for (int i = 1; i <= 4; ++i) moveTo(from + (to - from) * (float(i) / 4.0f));
    frames(2);
  }
  // Holds the finger still for `s` seconds.
  void hold(float s) { seconds(s); }
  // Picks the spoon up at home and carries it over the bucket.
  void spoonToBucket() {
    press(kSpoonHome);
    carry(kSpoonHome, kOverBucket);
  }
  // The flight home is over within 0.35 s, as other tests check, so half a second leaves the prop
  // at rest and the touch free.
  void letGoAndSettle() {
    release();
    seconds(0.5f);
  }
  // One whole spoonful: the bucket ends full.
  void fillBucket() {
    spoonToBucket();
    // Longer than the 2.5 s a whole fill takes, so the level has stopped at kFull before the spoon
    // is let go.
    hold(3.0f);
    letGoAndSettle();
  }
};

TEST_F(SandTest, TheFillPausesOutsideTheBucketAndEndsAtItsLevelAfter2AndAHalfSecondsOfPouring) {
  spoonToBucket();
  EXPECT_TRUE(spoon().yes_in_backet);
  EXPECT_TRUE(playing("/room/spoon/drop"));
  EXPECT_TRUE(playing("/room/bucket/fill"));
  hold(1.0f);
  const float partway = level();
  EXPECT_GT(partway, 0.05f);
  EXPECT_LT(partway, kFull - 0.05f);
  EXPECT_LT(spoonSand().transform().localScale().y, 1.0f);

  carry(kOverBucket, kAside);
  EXPECT_FALSE(spoon().yes_in_backet);
  EXPECT_FALSE(playing("/room/spoon/drop"));
  // Read after the carry, since sand may still fall during the first moves, while the spoon is
  // leaving the bucket.
  const float outside = level();
  const float sandOutside = spoonSand().transform().localScale().y;
  hold(1.0f);
  EXPECT_FLOAT_EQ(level(), outside) << "the fill waits while the spoon is away";
  EXPECT_FLOAT_EQ(spoonSand().transform().localScale().y, sandOutside);

  carry(kAside, kOverBucket);
  EXPECT_TRUE(playing("/room/spoon/drop")) << "the count is below 7: the sand falls again";
  // The particles stop before the level has finished rising: they end by a count of frames over
  // the bucket, which goes on from the first visit, while the fill still has about a second to
  // run.
  hold(0.5f);
  EXPECT_FALSE(playing("/room/spoon/drop")) << "after 70 frames over the bucket the spoon's sand effects stop";
  EXPECT_FALSE(playing("/room/bucket/fill"));
  EXPECT_LT(level(), kFull);
  // The holds over the bucket now add up to 1 + 0.5 + 1.5 = 3 s, past the 2.5 s of a fill; the
  // second spent aside does not count.
  hold(1.5f);
  EXPECT_FLOAT_EQ(level(), kFull);
  EXPECT_FLOAT_EQ(spoonSand().transform().localScale().y, 0.0f);
  EXPECT_FLOAT_EQ(spoonSand().transform().child(0)->object().getComponent<Sprite>()->color.a, 0.0f);
  hold(2.0f);
  EXPECT_FLOAT_EQ(level(), kFull) << "the level stops at the full mark";
}

TEST_F(SandTest, TheSpoonLetGoFliesHomeAndTakesUpSandAgainWhileTheCameraKeepsStill) {
  const float cameraX = camera_->transform().position().x;
  // Taken before the press, so that numberedSince() returns exactly the sounds the press starts;
  // it is taken anew before the release for the same reason.
  std::size_t from = playCount();
  press(kSpoonHome);
  EXPECT_EQ(numberedSince(from), std::vector<int>{41});
  EXPECT_TRUE(spoonSand().activeSelf());
  EXPECT_NEAR(at("/room/spoon").transform().localEulerAngles().z, 50.0f, 1e-3f);
  carry(kSpoonHome, kOverBucket);
  EXPECT_TRUE(touchHeld());
  hold(1.0f);

  from = playCount();
  release();
  EXPECT_EQ(numberedSince(from), std::vector<int>{0});
  // The tilt is undone at once on release, whereas the touch flags wait for the end of the flight.
  EXPECT_NEAR(at("/room/spoon").transform().localEulerAngles().z, 0.0f, 1e-3f);
  EXPECT_TRUE(touchHeld()) << "held until the spoon is home";
  seconds(0.35f);
  const glm::vec3 home = at("/room/spoon").transform().position();
  EXPECT_NEAR(home.x, kSpoonHome.x, 1e-4f);
  EXPECT_NEAR(home.y, kSpoonHome.y, 1e-4f);
  EXPECT_TRUE(touchFree());
  // At home the spoon is made ready for its next load: the sand is hidden but already back at full
  // height and full opacity, and the pouring time is back at zero.
  EXPECT_FALSE(spoonSand().activeSelf());
  EXPECT_FLOAT_EQ(spoonSand().transform().localScale().y, 1.0f);
  EXPECT_FLOAT_EQ(spoonSand().transform().child(0)->object().getComponent<Sprite>()->color.a, 1.0f);
  EXPECT_FLOAT_EQ(spoon().timer_count, 0.0f);
  EXPECT_FALSE(spoon_drag::onetime2);

  // The extra second would show a pan that starts only after the touch flags have been lowered.
  seconds(1.0f);
  EXPECT_FLOAT_EQ(camera_->transform().position().x, cameraX) << "no pan under the spoon, during or after";
}

TEST_F(SandTest, TheTippedBucketEmptiesOver3sOfCarryingAndStopsPouringWhenLowEvenCarriedLow) {
  fillBucket();
  ASSERT_FLOAT_EQ(level(), kFull);

  press(kBucketHome);
  // The tilt is checked one frame after the press, before the finger has moved.
  frames(1);
  EXPECT_NEAR(at("/room/bucket").transform().localEulerAngles().z, 140.0f, 1e-3f);
  const glm::vec2 low{0.0f, -3.5f};  // the level's world height stays below 0 all the way
  carry(kBucketHome, low);
  EXPECT_TRUE(playing("/room/bucket/pour"));
  EXPECT_TRUE(touchHeld());
  hold(1.0f);
  release();
  // The level to hold on to is read straight after the release, so any emptying during the flight
  // home or while standing shows up as a difference later.
  const float paused = level();
  EXPECT_GT(paused, 0.05f);
  EXPECT_LT(paused, kFull);
  EXPECT_FALSE(playing("/room/bucket/pour"));
  seconds(0.35f);
  EXPECT_NEAR(at("/room/bucket").transform().localEulerAngles().z, 0.0f, 1e-3f);
  EXPECT_NEAR(at("/room/bucket").transform().position().x, kBucketHome.x, 1e-4f);
  EXPECT_TRUE(touchFree());
  seconds(1.0f);
  EXPECT_FLOAT_EQ(level(), paused) << "the emptying waits while the bucket stands";

  press(kBucketHome);
  carry(kBucketHome, low);
  EXPECT_TRUE(playing("/room/bucket/pour"));
  // With the first second this makes 2.2 s of the 3 s, plus the moves: low enough to stop the
  // particles at 0.05, yet not quite empty.
  hold(1.2f);
  EXPECT_LE(level(), 0.05f);
  EXPECT_GT(level(), 0.0f);
  EXPECT_FALSE(playing("/room/bucket/pour")) << "an almost empty bucket pours no more";
  // The holds now total 3.2 s, so the level must have reached zero, although the particles stopped
  // earlier.
  hold(1.0f);
  EXPECT_FLOAT_EQ(level(), 0.0f);
  EXPECT_FALSE(spoon_drag::onetime);
  EXPECT_FALSE(bucket().onetime);
  letGoAndSettle();
}

// The bucket is tipped and carried just as in the pouring tests; the only difference is that its
// level is still 0 from loading.
TEST_F(SandTest, AnEmptyBucketTippedPoursNothing) {
  press(kBucketHome);
  carry(kBucketHome, {0.0f, 0.5f});
  hold(1.0f);
  EXPECT_FALSE(playing("/room/bucket/pour"));
  EXPECT_FALSE(bucket().playparticles_one_time);
  EXPECT_FLOAT_EQ(level(), 0.0f);
  letGoAndSettle();
  EXPECT_TRUE(touchFree());
}

TEST_F(SandTest, AfterEmptyingTheNextSpoonfulStartsAFresh2AndAHalfSecondFillFromZero) {
  spoonToBucket();
  hold(1.0f);
  // Serves as the measure for the second fill, which repeats the same moves and the same hold; a
  // leftover start level or time would make the two readings differ.
  const float firstAfterOne = level();
  hold(2.0f);
  letGoAndSettle();
  press(kBucketHome);
  carry(kBucketHome, {0.0f, 0.5f});
  // Half a second more than the emptying needs, so the next fill starts from zero.
  hold(3.5f);
  letGoAndSettle();
  ASSERT_FLOAT_EQ(level(), 0.0f);

  spoonToBucket();
  hold(1.0f);
  EXPECT_NEAR(level(), firstAfterOne, 0.01f);
  hold(2.0f);
  EXPECT_FLOAT_EQ(level(), kFull);
}

TEST_F(SandTest, APartlyEmptiedBucketFillsUpAgainWithoutTheEmptyingFightingBack) {
  fillBucket();
  press(kBucketHome);
  carry(kBucketHome, {0.0f, 0.5f});
  hold(0.8f);
  letGoAndSettle();
  const float partly = level();
  ASSERT_GT(partly, 0.05f);
  ASSERT_LT(partly, kFull - 0.05f);

  spoonToBucket();
  float last = level();
  // Checked frame by frame, because an emptying still at work could pull the level down briefly
  // and yet leave it full at the end. The 1e-6 only allows for rounding.
  for (int i = 0; i < int(3.0f / kDt); ++i) {
    frames(1);
    EXPECT_GE(level(), last - 1e-6f) << "frame " << i;
    last = level();
  }
  EXPECT_FLOAT_EQ(level(), kFull);
  letGoAndSettle();

  // And the bucket empties from where it is, not from a stale start.
  press(kBucketHome);
  // Two frames take only a little sand, so the level must still be above 0.36. An emptying that
  // restarted from the earlier partial level, which was below 0.33, would fail this.
  frames(2);
  EXPECT_NEAR(level(), kFull, 0.02f);
  letGoAndSettle();
}

TEST_F(SandTest, ABucketCarriedOverTheSpoonLyingAtHomeFillsNothing) {
  fillBucket();
  press(kBucketHome);
  carry(kBucketHome, {0.0f, 0.5f});
  hold(3.5f);
  letGoAndSettle();
  ASSERT_FLOAT_EQ(level(), 0.0f);

  press(kBucketHome);
  // The two props meet here as they do in a pour, but it is the bucket that is under the finger,
  // and contact alone must not start a fill.
  carry(kBucketHome, kSpoonHome);
  hold(1.0f);
  EXPECT_FALSE(spoon().yes_in_backet);
  EXPECT_FALSE(playing("/room/spoon/drop"));
  EXPECT_FLOAT_EQ(level(), 0.0f);
  carry(kSpoonHome, kAside);
  letGoAndSettle();
  EXPECT_FLOAT_EQ(level(), 0.0f);
}

// `what` is both the object's name under /room and the label of the case; `home` must be where the
// fixture scene places it, since the press is aimed there.
struct PausedReleaseCase {
  const char* what;
  glm::vec2 home;
};
void PrintTo(const PausedReleaseCase& c, std::ostream* os) { *os << c.what; }

class PausedReleaseTest : public SandTest, public ::testing::WithParamInterface<PausedReleaseCase> {};

// Left lying where the pause caught it with the touch flags raised, the spoon or the bucket would
// keep the camera, the dragger and the doors still until a child happened to drag it again.
TEST_P(PausedReleaseTest, LetGoWhileTheMenuPausesItWaitsThereAndGoesHomeOnceThePauseEnds) {
  const std::string path = std::string("/room/") + GetParam().what;
  const glm::vec2 home = GetParam().home;
  press(home);
  carry(home, kAside);
  // Raised while the finger is still down and the prop is away from home, so the release falls
  // inside the pause.
  shared_flags::levelMenuPause = true;
  const std::size_t from = playCount();
  release();
  seconds(1.0f);
  glm::vec3 p = at(path).transform().position();
  EXPECT_NEAR(p.x, kAside.x, 1e-4f);
  EXPECT_NEAR(p.y, kAside.y, 1e-4f);
  EXPECT_TRUE(touchHeld()) << "nothing moves while the game is paused";
  EXPECT_EQ(numberedSince(from), std::vector<int>{});

  shared_flags::levelMenuPause = false;
  frames(1);
  // `from` still dates from before the release, so this also proves that the sound plays once in
  // all, after the pause and not during it.
  EXPECT_EQ(numberedSince(from), std::vector<int>{0});
  seconds(0.4f);
  p = at(path).transform().position();
  EXPECT_NEAR(p.x, home.x, 1e-4f);
  EXPECT_NEAR(p.y, home.y, 1e-4f);
  EXPECT_NEAR(at(path).transform().localEulerAngles().z, 0.0f, 1e-3f);
  EXPECT_TRUE(touchFree());
}

TEST_F(SandTest, APressWhileTheMenuPausesMovesNothingAndLeavesTheTouchFree) {
  shared_flags::levelMenuPause = true;
  const std::size_t from = playCount();
  press(kSpoonHome);
  carry(kSpoonHome, kOverBucket);
  release();
  press(kBucketHome);
  carry(kBucketHome, kAside);
  release();
  seconds(1.0f);
  EXPECT_EQ(numberedSince(from), std::vector<int>{});
  EXPECT_NEAR(at("/room/spoon").transform().position().x, kSpoonHome.x, 1e-4f);
  EXPECT_NEAR(at("/room/bucket").transform().position().x, kBucketHome.x, 1e-4f);
  EXPECT_TRUE(touchFree());
  // The extra second after the pause shows that the ignored presses were dropped and not kept for
  // later.
  shared_flags::levelMenuPause = false;
  seconds(1.0f);
  EXPECT_NEAR(at("/room/spoon").transform().position().x, kSpoonHome.x, 1e-4f);
  EXPECT_TRUE(touchFree());
}

INSTANTIATE_TEST_SUITE_P(SpoonAndBucket, PausedReleaseTest,
                         ::testing::Values(PausedReleaseCase{"spoon", kSpoonHome},
                                           PausedReleaseCase{"bucket", kBucketHome}));

TEST_F(SandTest, TheCheckerNamesASpoonOrBucketThatCannotWork) {
  // Runs the class's own validation on a live component and returns its messages; they are
  // compared by order as well as by text, and an empty list means nothing is wrong.
  auto problems = [](const Component& c) {
    std::vector<std::string> out;
    c.classInfo().validateAll(c, out);
    return out;
  };
  // Both props must pass untouched first, so that the messages below come from the references and
  // the collider removed here.
  EXPECT_EQ(problems(spoon()), std::vector<std::string>{});
  EXPECT_EQ(problems(bucket()), std::vector<std::string>{});
  spoon().buket_sand_layer = Ref<SceneObject>();
  spoon().dust_layer = Ref<SceneObject>();
  bucket().backetddustlayer = Ref<SceneObject>();
  engine().destroy(*at("/room/bucket").getComponent<BoxCollider>());
  // A frame is run between destroying the collider and asking the checker again.
  frames(1);
  EXPECT_EQ(problems(spoon()), (std::vector<std::string>{"buket_sand_layer: the spoon needs the bucket's sand level",
                                                         "dust_layer: the spoon needs the sand it carries"}));
  EXPECT_EQ(problems(bucket()), (std::vector<std::string>{"backetddustlayer: the bucket needs its sand level",
                                                          "the bucket needs a collider to be dragged by"}));
  // Without the objects it names, a drag of the spoon still ends at home with the touch free.
  press(kSpoonHome);
  carry(kSpoonHome, kAside);
  letGoAndSettle();
  EXPECT_TRUE(touchFree());
}

}  // namespace
}  // namespace playhouse::test
