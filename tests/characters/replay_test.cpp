// The rooms with children, played headless from touch scripts. The bedroom
// (fixtures/bedroom_dress_up.txt): Mia lies on the bed and is dressed, her old dress goes onto the
// shelf, Leo sits on the chair holding the cup, and Mia goes back into the drawer. The living room
// (fixtures/living_room_kids.txt): Zara on the child's chair, Leo and Sam side by side on the sofa.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "play/replay_suite.h"

namespace playhouse::test {
namespace {

// Plays one scene with one script once for the whole suite; the cases read its dumps.
class SceneReplay : public ReplaySuite<SceneReplay> {
 protected:
  static void play(const char* scene, const char* script) {
    ReplaySuite::play(scene, std::string(PH_TEST_DIR) + "/characters/fixtures/" + script);
  }
  static const Json* named(const Json& dump, const std::string& name) { return objectNamed(dump, name); }
  static std::string stateOf(const Json& dump, const std::string& path) {
    for (const Json& p : dump["animation"])
      if (p["path"] == path) return p["state"];
    return "";
  }

};

class BedroomReplay : public SceneReplay {
 protected:
  static void SetUpTestSuite() { play("bedroom", "bedroom_dress_up.txt"); }
};

class LivingRoomKids : public SceneReplay {
 protected:
  static void SetUpTestSuite() { play("living_room", "living_room_kids.txt"); }
};

TEST_F(BedroomReplay, MiaLiesOnTheBedInTheSariAndTheBoots) {
  const Json mid = dump("dressed_on_bed");
  const Json* mia = named(mid, "mia");
  ASSERT_NE(mia, nullptr);
  EXPECT_EQ((*mia)["path"], "/room/bed/bed_top/point0/mia");
  EXPECT_EQ((*mia)["components"]["CharacterManager"]["currentDressNumber"], 4);
  EXPECT_EQ((*mia)["components"]["CharacterManager"]["currentShoesNumber"], 4);
  EXPECT_EQ(stateOf(mid, "/room/bed/bed_top/point0/mia"), "child_lie");
  // Drawn over the bed: above the pillow it lies on.
  const Json* torso = named(mid, "mia/figure/torso");
  ASSERT_NE(torso, nullptr);
  EXPECT_GT((*torso)["sprites"][0]["order"].get<int>(), 3);
  // What she wore lies folded on the floor, and the bed cannot be picked while she lies on it.
  for (const char* g : {"sari", "boots"}) {
    const Json* garment = named(mid, g);
    ASSERT_NE(garment, nullptr) << g;
    EXPECT_NEAR((*garment)["position"][1].get<float>(), -2.0f, 1e-3) << g;
  }
  EXPECT_EQ((*named(mid, "sari"))["components"]["ClothAttacherObjects"]["currentIndexHolding"], 0);
  EXPECT_EQ((*named(mid, "boots"))["components"]["ClothAttacherObjects"]["currentIndexHolding"], 2);
  EXPECT_EQ((*named(mid, "bed"))["components"]["BoxCollider"]["enabled"], false);
}

TEST_F(BedroomReplay, EveryoneEndsWhereTheChildPutThem) {
  const Json end = dump("end");
  struct Kid {
    const char* name;
    const char* path;
    int dress, shoes;
    bool inDrawer;
  };
  const Kid kids[] = {
      {"mia", "/Main Camera/character_drawer/point1/mia", 4, 4, true},
      {"leo", "/room/chair/chair_seat/point0/leo", 1, 0, false},
      {"zara", "/Main Camera/character_drawer/point2/zara", 2, 3, true},
      {"sam", "/Main Camera/character_drawer/point3/sam", 3, 1, true},
  };
  for (const Kid& k : kids) {
    const Json* o = named(end, k.name);
    ASSERT_NE(o, nullptr) << k.name;
    EXPECT_EQ((*o)["path"], k.path);
    const Json& m = (*o)["components"]["CharacterManager"];
    EXPECT_EQ(m["currentDressNumber"], k.dress) << k.name;
    EXPECT_EQ(m["currentShoesNumber"], k.shoes) << k.name;
    EXPECT_EQ(m["isInCharacterBar"], k.inDrawer) << k.name;
    const Json* torso = named(end, std::string(k.name) + "/figure/torso");
    ASSERT_NE(torso, nullptr) << k.name;
    EXPECT_EQ((*torso)["sprites"][0]["layer"], k.inDrawer ? "Character_Layer" : "Default") << k.name;
  }
  EXPECT_EQ(stateOf(end, "/room/chair/chair_seat/point0/leo"), "child_sit");
  EXPECT_EQ(stateOf(end, "/Main Camera/character_drawer/point1/mia"), "child_idle");
  EXPECT_NE(named(end, "cup"), nullptr);
  EXPECT_EQ((*named(end, "cup"))["path"],
            "/room/chair/chair_seat/point0/leo/figure/arm_right/PlacingObjectForRightHand/hand_point/cup");

  struct Garment {
    const char* name;
    const char* path;
    int index;
    const char* picture;
  };
  const Garment garments[] = {
      {"sari", "/room/wardrobe/shelf_top/point0/sari", 0, "emoji:👗@0.62"},  // Mia's old dress, put away folded
      {"coat", "/room/wardrobe/shelf_top/point1/coat", 5, "emoji:🧥@0.62"},
      {"shirt", "/room/wardrobe/shelf_top/point2/shirt", 6, "emoji:👔@0.62"},
      {"ballet_shoes", "/room/wardrobe/shelf_low/point1/ballet_shoes", 5, "emoji:🩰@0.55"},
      {"boots", "/boots", 2, "emoji:🥿@0.55"},  // Mia's old shoes, on the floor
  };
  for (const Garment& g : garments) {
    const Json* o = named(end, g.name);
    ASSERT_NE(o, nullptr) << g.name;
    EXPECT_EQ((*o)["path"], g.path);
    EXPECT_EQ((*o)["components"]["ClothAttacherObjects"]["currentIndexHolding"], g.index) << g.name;
    EXPECT_EQ((*o)["sprites"][0]["picture"], g.picture) << g.name;
  }
  EXPECT_EQ((*named(end, "bed"))["components"]["BoxCollider"]["enabled"], true);
  EXPECT_EQ(end["statics"]["ItemMover.stop"], false);
  for (const char* shot : {"before.png", "drawer_open.png", "dressed_on_bed.png", "after.png"})
    EXPECT_TRUE(std::filesystem::exists(scratch_->path / shot)) << shot;
}

TEST_F(LivingRoomKids, SitOnTheChairAndTheSofa) {
  const Json end = dump("end");
  const char* seats[][2] = {
      {"zara", "/kids_corner/kids_chair/chair_seat/point0/zara"},
      {"leo", "/kids_corner/sofa_seat/point0/leo"},
      {"sam", "/kids_corner/sofa_seat/point1/sam"},
  };
  for (const auto& s : seats) {
    const Json* o = named(end, s[0]);
    ASSERT_NE(o, nullptr) << s[0];
    EXPECT_EQ((*o)["path"], s[1]);
    EXPECT_EQ(stateOf(end, s[1]), "child_sit") << s[0];
    EXPECT_EQ((*o)["components"]["CharacterManager"]["ChildOfPAO"], true) << s[0];
  }
  EXPECT_EQ((*named(end, "mia"))["path"], "/Main Camera/character_drawer/point0/mia");
  EXPECT_TRUE(std::filesystem::exists(scratch_->path / "on_the_sofa.png"));
}

}  // namespace
}  // namespace playhouse::test
