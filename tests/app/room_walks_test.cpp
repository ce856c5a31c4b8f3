// Every room of the house played by its walk (walks/rooms.json): the script runs clean, shoots the
// room before and after play, and leaves what it played where the table says. The same table
// makes the pictures of docs/rooms/ (scripts/room-shots).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "game/game.h"
#include "platform/core/codec.h"
#include "platform/core/log.h"
#include "platform/host/headless.h"
#include "support/scratch_dir.h"

namespace ph::test {
namespace {
namespace fs = std::filesystem;

Json walks() {
  std::ifstream in(std::string(PH_TEST_DIR) + "/app/walks/rooms.json");
  return Json::parse(in)["walks"];
}

struct Walk {
  Json entry;
};
void PrintTo(const Walk& w, std::ostream* os) { *os << w.entry["room"].get<std::string>(); }

std::vector<Walk> allWalks() {
  std::vector<Walk> out;
  for (const Json& w : walks()) out.push_back({w});
  return out;
}

const Json* objectAt(const Json& dump, const std::string& path) {
  for (const Json& o : dump["objects"])
    if (o["path"] == path) return &o;
  return nullptr;
}

class RoomWalk : public ::testing::TestWithParam<Walk> {};

TEST_P(RoomWalk, PlaysCleanAndLeavesThePlayWhereItWent) {
  const Json& w = GetParam().entry;
  log::setEcho(false);
  ScratchDir scratch;
  RunOptions o;
  o.runtime.contentDir = PH_CONTENT_DIR;
  o.runtime.prefsFile = scratch.file("prefs.db");
  o.scene = w["room"];
  o.script = std::string(PH_TEST_DIR) + "/" + w["script"].get<std::string>();
  o.dump = scratch.file("end.json");
  o.shots = scratch.path.string();
  ASSERT_EQ(runHeadless(o, registerGameClasses), 0);

  for (const char* shot : {"before.png", "after.png"}) EXPECT_TRUE(fs::exists(scratch.path / shot)) << shot;
  std::ifstream in(o.dump);
  const Json end = Json::parse(in);
  EXPECT_EQ(end["scene"]["name"], w["room"]);
  for (const Json& p : w.value("present", Json::array()))
    EXPECT_NE(objectAt(end, p), nullptr) << p.get<std::string>() << " is not there";
  const Json active = w.value("active", Json::object());
  for (const auto& [path, on] : active.items()) {
    const Json* obj = objectAt(end, path);
    ASSERT_NE(obj, nullptr) << path;
    EXPECT_EQ((*obj)["activeSelf"], on) << path;
  }
  for (const Json& f : w.value("fields", Json::array())) {
    const Json* obj = objectAt(end, f["path"]);
    ASSERT_NE(obj, nullptr) << f["path"];
    EXPECT_EQ((*obj)["components"][f["component"].get<std::string>()][f["field"].get<std::string>()], f["value"])
        << f.dump();
  }
}

INSTANTIATE_TEST_SUITE_P(House, RoomWalk, ::testing::ValuesIn(allWalks()),
                         [](const ::testing::TestParamInfo<Walk>& info) { return info.param.entry["room"].get<std::string>(); });

// Every room of the build list with a file has a walk, so none is left out of the pictures.
TEST(RoomWalks, EveryPlayRoomHasOne) {
  std::ifstream in(std::string(PH_CONTENT_DIR) + "/scenes.json");
  const Json list = Json::parse(in)["scenes"];
  std::set<std::string> walked;
  for (const Json& w : walks()) walked.insert(w["room"]);
  // The screens of the shell and the test scenes are not rooms.
  const std::set<std::string> notRooms = {"first_screen", "loading", "main_menu", "sound_test", "living_room_intro"};
  for (const Json& n : list) {
    const std::string name = n;
    if (notRooms.count(name) || !fs::exists(fs::path(PH_CONTENT_DIR) / "scenes" / (name + ".json"))) continue;
    EXPECT_TRUE(walked.count(name)) << name << " has no walk in walks/rooms.json";
  }
}

}  // namespace
}  // namespace ph::test
