// The shipped playground played headless from fixtures/playground_walk.txt: a light, a tree and
// the grass tapped, then two minutes of bird visits with taps on every perch, a spoonful into the
// bucket, the bucket tipped out and a fresh spoonful after it. The dumps along the way show each state. The birds' exact visits hang on the
// seed and on everything else in the scene that draws random numbers, so the cases check what
// holds for any run.
#include <gtest/gtest.h>

#include <fstream>

#include "game/game.h"
#include "platform/core/codec.h"
#include "platform/core/log.h"
#include "platform/host/headless.h"
#include "support/scratch_dir.h"

namespace playhouse::test {
namespace {

using namespace ph;

// Plays one touch script for the whole suite and has every test examine the dumps from that single
// run. The suite setup creates the scratch directory and stores the exit status, which SetUp
// checks before each test. The helpers turn a dump into plain answers: sand level, running
// effects, held perches, touch flags. Tests only read, so they do not depend on each other's
// order, but a change to the script can affect several of them.
class PlaygroundWalk : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    log::setEcho(false);
    scratch_ = new ph::test::ScratchDir;
    RunOptions o;
    o.runtime.contentDir = PH_CONTENT_DIR;
    o.runtime.prefsFile = (scratch_->path / "prefs.db").string();
    o.scene = "playground";
    o.script = std::string(PH_TEST_DIR) + "/scenes/fixtures/playground_walk.txt";
    o.dump = (scratch_->path / "end.json").string();
    o.shots = scratch_->path.string();
    status_ = runHeadless(o, ph::registerGameClasses);
  }
  static void TearDownTestSuite() {
    delete scratch_;
    scratch_ = nullptr;
  }
  // A fatal failure here makes gtest skip the test body, so no test reads dumps from a failed run.
  void SetUp() override { ASSERT_EQ(status_, 0); }

  static Json dump(const std::string& name) {
    std::ifstream in(scratch_->path / (name + ".json"));
    // A dump that cannot be opened comes back as a null Json, which the bird test reports by name.
    return in.good() ? Json::parse(in) : Json();
  }
  static const Json& object(const Json& d, const std::string& path) {
    for (const Json& o : d["objects"])
      if (o["path"] == path) return o;
    // Static, so that the reference returned for a missing object stays valid after the call.
    static const Json none;
    // Records the failure without stopping the test, which lets a bare call to object serve as a
    // check that a path exists.
    ADD_FAILURE() << "no " << path;
    return none;
  }
  // Height of the sand within the bucket: the tests expect 0 when empty and 0.38 when full.
  static float level(const Json& d) { return object(d, "/room/bucket/sand_level")["localPosition"][1].get<float>(); }
  static bool effectPlaying(const Json& d, const std::string& path) {
    const Json& o = object(d, path);
    // An object without effects counts as not playing. Only the first effect is looked at.
    return o.contains("effects") && o["effects"][0]["playing"].get<bool>();
  }
  static bool held(const Json& d, int perch) {
    // The perch number is part of the key: perch 2 reads POS2_Check.its_hold.
    return d["statics"]["POS" + std::to_string(perch) + "_Check.its_hold"].get<bool>();
  }
  static std::string perch(int n) { return "/room/perch" + std::to_string(n); }
  static bool touchHeld(const Json& d) {
    return d["statics"]["GameManager.ForUI"].get<bool>() && d["statics"]["GameManager.ForMiniGame"].get<bool>();
  }
  // Not the opposite of touchHeld: if the two flags disagree both helpers return false, so a
  // half-released state fails whichever is expected.
  static bool touchFree(const Json& d) {
    return !d["statics"]["GameManager.ForUI"].get<bool>() && !d["statics"]["GameManager.ForMiniGame"].get<bool>();
  }
  static int flyingBirds(const Json& d) {
    int n = 0;
    // Each match adds 1, since the comparison converts to 0 or 1. Flying birds share one path, so
    // they can be counted but not told apart.
    for (const Json& o : d["objects"]) n += o["path"] == "/bird(Clone)";
    return n;
  }
  static glm::vec2 at(const Json& d, const std::string& path) {
    const Json& p = object(d, path)["position"];
    return {p[0].get<float>(), p[1].get<float>()};
  }

  inline static ph::test::ScratchDir* scratch_ = nullptr;
  // Starts at a failing value, so only a run that finished with 0 lets the tests proceed.
  inline static int status_ = -1;
};

TEST_F(PlaygroundWalk, TheLightSwitchesOffAndTheTreeAndTheGrassThrowUpLeavesWhereTapped) {
  const Json start = dump("start");
  const Json taps = dump("taps");
  EXPECT_TRUE(object(start, "/room/light1/glow")["activeSelf"].get<bool>());
  EXPECT_FALSE(object(taps, "/room/light1/glow")["activeSelf"].get<bool>());
  // The second light was not tapped and must stay lit, which shows that the lights switch
  // separately.
  EXPECT_TRUE(object(taps, "/room/light2/glow")["activeSelf"].get<bool>());
  EXPECT_TRUE(effectPlaying(taps, "/room/tree_leaves"));
  EXPECT_NEAR(at(taps, "/room/tree_leaves").x, -20.0f, 0.1f);
  EXPECT_TRUE(effectPlaying(taps, "/room/grass_bits"));
  EXPECT_NEAR(at(taps, "/room/grass_bits").x, -9.3f, 0.1f);
}

TEST_F(PlaygroundWalk, TheSpoonFillsTheBucketToTheFullMarkAndGoesHome) {
  const Json start = dump("start");
  EXPECT_FLOAT_EQ(level(start), 0.0f);
  const Json pouring = dump("pouring");
  EXPECT_GT(level(pouring), 0.0f);
  // Both bounds are strict, so the dump has to catch the sand while it is still rising.
  EXPECT_LT(level(pouring), 0.38f);
  EXPECT_TRUE(effectPlaying(pouring, "/room/spoon/drop"));
  EXPECT_TRUE(object(pouring, "/room/spoon/spoon_sand")["activeSelf"].get<bool>());
  EXPECT_TRUE(touchHeld(pouring));

  const Json filled = dump("filled");
  EXPECT_FLOAT_EQ(level(filled), 0.38f);
  EXPECT_FALSE(object(filled, "/room/spoon/spoon_sand")["activeSelf"].get<bool>());
  // Compared with the spoon's own place in the first dump, so the test survives a change to the
  // scene's layout.
  EXPECT_NEAR(at(filled, "/room/spoon").x, at(start, "/room/spoon").x, 1e-4f);
  EXPECT_NEAR(at(filled, "/room/spoon").y, at(start, "/room/spoon").y, 1e-4f);
  EXPECT_TRUE(touchFree(filled));
  EXPECT_FLOAT_EQ(object(filled, "/Main Camera")["position"][0].get<float>(),
                  object(start, "/Main Camera")["position"][0].get<float>());
}

TEST_F(PlaygroundWalk, TheTippedBucketPoursOutAndTheNextSpoonfulStartsFromEmpty) {
  const Json tipping = dump("tipping");
  EXPECT_NEAR(object(tipping, "/room/bucket")["rotation"][2].get<float>(), 140.0f, 1e-3f);
  EXPECT_GT(level(tipping), 0.05f);
  // Below full yet above 0.05 means that sand is still running out while the bucket hangs at its
  // full tilt.
  EXPECT_LT(level(tipping), 0.38f);
  EXPECT_TRUE(effectPlaying(tipping, "/room/bucket/pour"));
  EXPECT_TRUE(touchHeld(tipping));

  const Json emptied = dump("emptied");
  EXPECT_FLOAT_EQ(level(emptied), 0.0f);
  EXPECT_NEAR(object(emptied, "/room/bucket")["rotation"][2].get<float>(), 0.0f, 1e-3f);
  EXPECT_FALSE(effectPlaying(emptied, "/room/bucket/pour"));
  EXPECT_FALSE(emptied["statics"]["spoon_drag.onetime"].get<bool>());
  EXPECT_TRUE(touchFree(emptied));

  // Half a second of a fresh fill from 0 stands below where 0.6 s of the first one stood.
  const float refill = level(dump("refilling"));
  EXPECT_GT(refill, 0.0f);
  // Had the fill begun from the old 0.38, this level could not be below the first pour, which was
  // itself under 0.38.
  EXPECT_LT(refill, level(dump("pouring")));
  EXPECT_FLOAT_EQ(level(dump("end")), 0.38f) << "and it fills up to the mark";
}

TEST_F(PlaygroundWalk, BirdsSettleOnFreePerchesAndEveryTappedPerchIsFreeAgain) {
  for (const char* name : {"start", "taps", "pouring", "filled", "before_taps1", "tapped1", "tipping", "emptied",
                           "before_taps2", "tapped2", "refilling", "end"}) {
    const Json d = dump(name);
    // Stops here with the dump's name, before the helpers look for objects in a null value.
    ASSERT_FALSE(d.is_null()) << name;
    EXPECT_LE(flyingBirds(d), 1) << name << ": one bird flies at a time";
    for (int p = 1; p <= 4; ++p)
      EXPECT_EQ(object(d, perch(p) + "/perched_bird")["activeSelf"].get<bool>(), held(d, p)) << name << " perch " << p;
  }
  int tappedAway = 0;
  for (int round = 1; round <= 2; ++round) {
    const Json before = dump("before_taps" + std::to_string(round));
    const Json after = dump("tapped" + std::to_string(round));
    for (int p = 1; p <= 4; ++p) {
      EXPECT_FALSE(held(after, p)) << "round " << round << " perch " << p;
      EXPECT_EQ(object(after, perch(p) + "/flown_off")["activeSelf"].get<bool>(), held(before, p))
          << "round " << round << " perch " << p << ": the leaving picture shows where a bird sat";
      // Adds 1 for each perch that was occupied before the taps: birds on perches 1 and 3 add 2 in
      // that round.
      tappedAway += held(before, p);
    }
  }
  // Keeps the loop above from passing on empty perches alone, where nothing would have been tapped
  // away.
  EXPECT_GE(tappedAway, 2);

  // Every chirp is an arrival or a bird tapped away: over two minutes, birds keep coming.
  const Json end = dump("end");
  int chirps = 0;
  for (const Json& p : end["audio"]["played"])
    if (p["source"].get<std::string>().find("/sound_60") != std::string::npos) ++chirps;
  // Subtracting the birds tapped away leaves the arrivals: 9 chirps with 3 birds tapped away make
  // 6, just enough.
  EXPECT_GE(chirps - tappedAway, 6);
  EXPECT_GE(end["time"].get<double>(), 120.0);
  // An error logged at any point in the run fails the test and prints its text.
  for (const Json& l : end["log"]) EXPECT_NE(l["level"], "error") << l["text"];
}

// Two children on the see-saw rock it; one on the trampoline bounces there.
TEST_F(PlaygroundWalk, TwoChildrenRockTheSeeSawAndOneBouncesOnTheTrampoline) {
  // Gives an empty string when no animation has the path, so the comparison fails and shows what
  // was expected.
  auto state = [](const Json& d, const std::string& path) {
    for (const Json& a : d["animation"])
      if (a["path"] == path) return a["state"].get<std::string>();
    return std::string();
  };
  const Json rocking = dump("see_saw");
  // The result is not needed: the lookup fails the test unless the child hangs under that seat.
  object(rocking, "/toys/see_saw/seat_left/seat/point3/leo");
  object(rocking, "/toys/see_saw/seat_right/seat/point3/zara");
  EXPECT_EQ(state(rocking, "/toys/see_saw"), "toy_seesaw_rock");
  // With nobody on it yet the trampoline must be still, which gives the bounce below something to
  // differ from.
  EXPECT_EQ(state(rocking, "/toys/trampoline/mat_area/point0"), "toy_trampoline_still");
  const Json bouncing = dump("trampoline");
  object(bouncing, "/toys/trampoline/mat_area/point0/sam");
  EXPECT_EQ(state(bouncing, "/toys/trampoline/mat_area/point0"), "toy_trampoline_bounce");
  EXPECT_EQ(state(bouncing, "/toys/trampoline/mat"), "toy_mat_dip");
  EXPECT_EQ(state(bouncing, "/toys/see_saw"), "toy_seesaw_rock") << "the see-saw rocks on";
}

}  // namespace
}  // namespace playhouse::test
