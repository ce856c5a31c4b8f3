// The first room played headless from a touch script: every item ends on its spot in the dump.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/host/headless.h"
#include "play_fixture.h"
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
      {"/room/figure/PlacingObjectForRightHand/hand_point/cup", 11},
  };
  for (const Spot& s : spots) {
    const Json* obj = findObject(dump, s.path);
    ASSERT_NE(obj, nullptr) << s.path;
    EXPECT_EQ((*obj)["sprites"][0]["layer"], "Default") << s.path;
    EXPECT_EQ((*obj)["sprites"][0]["order"], s.order) << s.path;
    EXPECT_EQ((*obj)["components"]["Interactable"]["ChildOfPAO"], true) << s.path;
  }
  // Items on points sit exactly on them once their tweens are over.
  for (const char* p : {"/room/table/table_top/point0/plate", "/room/shelf/shelf_top/point2/teddy"}) {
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

}  // namespace
}  // namespace playhouse::test
