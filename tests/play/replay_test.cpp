// The first room played headless from touch scripts: every item ends on its spot in the dump.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/host/headless.h"
#include "play_fixture.h"
#include "replay_suite.h"
#include "support/scratch_dir.h"

namespace playhouse::test {
namespace {

const Json* findObject(const Json& dump, const std::string& path) {
  for (const Json& o : dump["objects"])
    if (o["path"] == path) return &o;
  return nullptr;
}

TEST(LivingRoomReplay, ItemsEndOnTheirSpots) {
  const ph::test::ScratchDir scratch;  // tests run side by side: each gets its own folder
  const std::filesystem::path& out = scratch.path;
  RunOptions o;
  o.runtime.contentDir = PH_CONTENT_DIR;
  o.runtime.prefsFile = (out / "prefs.db").string();
  o.scene = "living_room";
  o.script = std::string(PH_TEST_DIR) + "/play/fixtures/living_room_replay.txt";
  o.dump = (out / "dump.json").string();
  o.shots = out.string();
  ASSERT_EQ(runHeadless(o, registerGame), 0);

  std::ifstream in(o.dump);
  ASSERT_TRUE(in.good());
  const Json dump = Json::parse(in);

  struct Spot {
    const char* path;
    int order;  // the area's reference order + 1
  };
  const Spot spots[] = {
      {"/room/table/table_top/point0/plate", 5},
      {"/room/basket/basket_area/apple", 7},
      {"/room/shelf/shelf_top/point2/teddy", 4},
      {"/room/figure/arm_right/PlacingObjectForRightHand/hand_point/cup", 11},
  };
  for (const Spot& s : spots) {
    const Json* obj = findObject(dump, s.path);
    ASSERT_NE(obj, nullptr) << s.path;
    EXPECT_EQ((*obj)["sprites"][0]["layer"], "Default") << s.path;
    EXPECT_EQ((*obj)["sprites"][0]["order"], s.order) << s.path;
    EXPECT_EQ((*obj)["components"]["Interactable"]["ChildOfPAO"], true) << s.path;
  }
  // Items on points sit exactly on them once their tweens are over, also the cup in the hand,
  // which rose with the arm while it was on its way.
  for (const char* p : {"/room/table/table_top/point0/plate", "/room/shelf/shelf_top/point2/teddy",
                        "/room/figure/arm_right/PlacingObjectForRightHand/hand_point/cup"}) {
    const Json& lp = (*findObject(dump, p))["localPosition"];
    EXPECT_NEAR(lp[0].get<float>(), 0, 1e-3) << p;
    EXPECT_NEAR(lp[1].get<float>(), 0, 1e-3) << p;
  }
  // The figure took its holding pose for the cup.
  bool holding = false;
  for (const Json& p : dump["animation"])
    if (p["path"] == "/room/figure") holding = p["state"] == "HoldItem";
  EXPECT_TRUE(holding);
  const Json* camera = findObject(dump, "/Main Camera");
  ASSERT_NE(camera, nullptr);
  EXPECT_NEAR((*camera)["position"][0].get<float>(), 7.0f, 0.05f);
  EXPECT_EQ(dump["statics"]["ItemMover.stop"], false);
  for (const char* shot : {"before.png", "after_left.png", "after.png"})
    EXPECT_TRUE(std::filesystem::exists(out / shot)) << shot;
}

// Toys in the living room, played from tests/play/fixtures/living_room_toys.txt: the toy box keeps
// the ball, the teddy stays in the figure's hand through every pose, the put-away mat sends the
// duck home.
class LivingRoomToys : public ReplaySuite<LivingRoomToys> {
 protected:
  static void SetUpTestSuite() { play("living_room", std::string(PH_TEST_DIR) + "/play/fixtures/living_room_toys.txt"); }
  // The one object whose path ends in /NAME.
  static const Json& named(const Json& dump, const std::string& name) {
    static const Json none;
    const Json* o = objectNamed(dump, name);
    return o ? *o : none;
  }
  static std::string figureState(const Json& dump) {
    for (const Json& p : dump["animation"])
      if (p["path"] == "/room/figure") return p["state"];
    return "";
  }

};

TEST_F(LivingRoomToys, TheToyBoxKeepsTheBall) {
  for (const char* when : {"ball_in_box", "end"}) {  // just put in, and seconds later
    const Json d = dump(when);
    const Json& ball = named(d, "ball");
    ASSERT_TRUE(ball.is_object()) << when;
    const std::string path = ball["path"];
    EXPECT_EQ(path.rfind("/room/toy_box/toy_box_area/box_point", 0), 0u) << when << ": " << path;
    EXPECT_EQ(ball["components"]["Interactable"]["ChildOfPAO"], true) << when;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(ball["scale"][i].get<float>(), 1, 1e-4) << when;
    // Drawn inside the box: in front of its inside, behind its front.
    EXPECT_EQ(ball["sprites"][0]["order"], 6) << when;
    EXPECT_EQ(named(d, "toy_box_front")["sprites"][0]["order"], 9) << when;
  }
}

TEST_F(LivingRoomToys, TheTeddyStaysInTheHandThroughEveryPose) {
  // The hand is 0.82 down the right arm from its shoulder; a held thing sits upright 0.3 above it.
  float lowest = 360, highest = -360;
  for (const char* when : {"holding", "strum0", "strum1", "strum2", "strum3", "end"}) {
    const Json d = dump(when);
    EXPECT_EQ(figureState(d), std::string(when) == "holding" ? "HoldItem" : "PlayGuitar") << when;
    const Json& arm = named(d, "arm_right");
    const Json& teddy = named(d, "teddy");
    ASSERT_TRUE(arm.is_object() && teddy.is_object()) << when;
    EXPECT_EQ(teddy["path"], "/room/figure/arm_right/PlacingObjectForRightHand/hand_point/teddy") << when;
    const float turn = arm["rotation"][2].get<float>();
    const float a = glm::radians(turn);
    const glm::vec2 shoulder(arm["position"][0].get<float>(), arm["position"][1].get<float>());
    const glm::vec2 hand = shoulder + 0.82f * glm::vec2(std::sin(a), -std::cos(a));
    EXPECT_NEAR(teddy["position"][0].get<float>(), hand.x, 0.01f) << when;
    EXPECT_NEAR(teddy["position"][1].get<float>(), hand.y + 0.3f, 0.01f) << when;
    const float upright = std::fmod(teddy["rotation"][2].get<float>() + 180.0f, 360.0f) - 180.0f;
    EXPECT_NEAR(upright, 0, 0.01f) << when;
    if (std::string(when) != "holding") {
      lowest = std::min(lowest, turn);
      highest = std::max(highest, turn);
    }
  }
  EXPECT_GT(highest - lowest, 10) << "the arm strums while the teddy is held";
}

TEST_F(LivingRoomToys, ThePutAwayMatSendsTheDuckBackToItsStart) {
  const Json shrinking = dump("duck_going");
  const Json& going = named(shrinking, "duck");
  const std::string path = going["path"];
  EXPECT_EQ(path.rfind("/room/put_away_mat/put_away_area/mat_point", 0), 0u) << path;
  EXPECT_LT(going["scale"][0].get<float>(), 0.9f);  // shrinking away
  const Json end = dump("end");
  const Json& home = named(end, "duck");
  EXPECT_EQ(home["path"], "/room/duck");
  EXPECT_NEAR(home["position"][0].get<float>(), 16.2f, 1e-3);
  EXPECT_NEAR(home["position"][1].get<float>(), -3.7f, 1e-3);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(home["scale"][i].get<float>(), 1, 1e-4);
}

}  // namespace
}  // namespace playhouse::test
