// The shipped rooms played headless by touch scripts (tests/scenes/fixtures/*_taps.txt) that pan
// the camera to every name of the room's tap script and tap it twice (doors three times), with a
// dump after every tap: each object shows its second look after the first tap and its first look
// again after the second.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "game/game.h"
#include "platform/core/codec.h"
#include "platform/core/log.h"
#include "platform/host/headless.h"

namespace playhouse::test {
namespace {

using namespace ph;
namespace fs = std::filesystem;

// Runs one room per parameter without a display, then judges it from JSON dumps alone. The fixture
// gives the run a scratch directory, the test body plays the room's tap script to its end, and
// look() cuts each dump down to the part of the scene under one target. Targets are matched to
// dumps purely by counting: a running step number moves on by each target's tap count. The lists
// at the end must therefore name the targets in the order the script taps them, with the same
// number of taps.
struct Target {
  std::string path;
  int taps;
  bool everyTap;  // the same reaction on every tap (an effect played): no second look
};
void PrintTo(const Target& t, std::ostream* os) { *os << t.path; }

// What an object shows: activity, placement and effects of it and its descendants. Rotations are
// compared round the circle; a spinning part can be left out.
Json look(const Json& dump, const std::string& path, bool withRotation) {
  Json out = Json::array();
  for (const Json& o : dump["objects"]) {
    const std::string p = o["path"];
    // The slash keeps siblings with a common beginning apart: "/tap_furniture/window" takes in its
    // own children but not "/tap_furniture/window frame1".
    if (p != path && p.rfind(path + "/", 0) != 0) continue;
    Json e = {{"path", p}, {"active", o["activeSelf"]}, {"scale", o["scale"]}, {"localPosition", o["localPosition"]}};
    if (withRotation) {
      Json r = Json::array();
      // Kept in tenths of a degree: -25 wraps to 335 and is stored as 3350, while -0.04 wraps to
      // 359.96, rounds to 3600 and folds to 0, so a part at rest compares equal from either side
      // of zero.
      for (const Json& a : o["rotation"])
        r.push_back(std::lround(std::fmod(a.get<double>() + 360.0, 360.0) * 10) % 3600);
      e["rotation"] = r;
    }
    // An effect that reports "on" is judged by that, another by whether it is playing.
    if (o.contains("effects"))
      for (const Json& fx : o["effects"]) e["effects"].push_back(fx.contains("on") ? fx["on"] : fx["playing"]);
    if (o["components"].contains("AnimationPlayer")) e["parameters"] = o["components"]["AnimationPlayer"]["parameters"];
    for (const auto& [name, c] : o["components"].items())
      if (name.find("Collider") != std::string::npos) e["colliders"].push_back(c["enabled"]);
    out.push_back(e);
  }
  return out;
}

class RoomScripts : public ::testing::TestWithParam<std::tuple<std::string, std::vector<Target>>> {
 protected:
  void SetUp() override {
    log::setEcho(false);
    // The process id and the room name keep runs side by side out of each other's files; an
    // earlier process may have had the same id, so the directory is cleared first.
    out_ =
        fs::temp_directory_path() / ("playhouse-rooms-" + std::to_string(::getpid()) + "-" + std::get<0>(GetParam()));
    fs::remove_all(out_);
    fs::create_directories(out_);
  }
  void TearDown() override { fs::remove_all(out_); }
  Json dump(const std::string& name) {
    std::ifstream in(out_ / (name + ".json"));
    return Json::parse(in);
  }
  fs::path out_;
};

TEST_P(RoomScripts, EveryNameShowsBothLooksAndComesBack) {
  const auto& [room, targets] = GetParam();
  RunOptions options;
  options.runtime.contentDir = PH_CONTENT_DIR;
  // Kept in the scratch directory, so the run finds no saved preferences and leaves none behind.
  options.runtime.prefsFile = (out_ / "prefs.db").string();
  options.scene = room;
  options.script = std::string(PH_TEST_DIR) + "/scenes/fixtures/" + room + "_taps.txt";
  options.dump = (out_ / "end.json").string();
  // A failed run ends the test here, because everything below reads the dumps it writes.
  ASSERT_EQ(runHeadless(options, ph::registerGameClasses), 0);

  int step = 0;
  // Step 0 is the dump before the first tap; step 3 of the living room is "living_room_03".
  auto stepName = [&](int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s_%02d", room.c_str(), n);
    return n == 0 ? std::string("start") : std::string(buf);
  };
  for (const Target& t : targets) {
    // The fan turns between dumps, so with its rotation included the first comparison would pass
    // by itself and the second would fail.
    const bool spins = t.path.find("upr fan") != std::string::npos;
    const Json before = look(dump(stepName(step)), t.path, !spins);
    const Json first = look(dump(stepName(step + 1)), t.path, !spins);
    const Json second = look(dump(stepName(step + 2)), t.path, !spins);
    ASSERT_FALSE(before.empty()) << t.path;
    EXPECT_NE(first, before) << t.path << ": the first tap changed nothing";
    if (!t.everyTap) {
      EXPECT_EQ(second, before) << t.path << ": the second tap did not bring the first look back";
    }
    // This look always includes rotation, so it can only equal `first` for a target that was
    // compared with rotation too; a spinning target has to keep to two taps.
    if (t.taps == 3) {
      EXPECT_EQ(look(dump(stepName(step + 3)), t.path, true), first) << t.path << ": a third tap opens again";
    }
    // The last dump of one target is the `before` of the next: after three taps on door1, door2
    // starts from living_room_03 and its first tap is living_room_04.
    step += t.taps;
  }
  const Json end = dump("end");
  // Only components that have click_values are compared, so a room whose script lacks the field
  // passes this part.
  for (const Json& o : end["objects"])
    if (o["path"] == "/tap_script")
      for (const auto& [name, c] : o["components"].items())
        if (c.contains("click_values")) {
          EXPECT_EQ(c["click_values"], Json(std::vector<int>(10, 1))) << room;
        }
}

// The living room adds up to 26 taps: four doors of three and seven other targets of two. The
// lambda at the end names each test after its room, so room names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    ShippedRooms, RoomScripts,
    ::testing::Values(std::make_tuple(std::string("living_room"),
                                      std::vector<Target>{{"/tap_furniture/door1", 3, false},
                                                          {"/tap_furniture/door2", 3, false},
                                                          {"/tap_furniture/tv", 2, false},
                                                          {"/tap_furniture/ac", 2, false},
                                                          {"/tap_furniture/vase", 2, true},
                                                          {"/tap_furniture/window", 2, false},
                                                          {"/tap_furniture/door3", 3, false},
                                                          {"/tap_furniture/door4", 3, false},
                                                          {"/tap_furniture/window frame1", 2, false},
                                                          {"/tap_furniture/window frame2", 2, false},
                                                          {"/tap_furniture/lamp", 2, false}}),
                      std::make_tuple(std::string("bathroom"), std::vector<Target>{{"/room/door", 3, false},
                                                                                   {"/room/bath tub", 2, false},
                                                                                   {"/room/carpot", 2, false},
                                                                                   {"/room/sinck", 2, false},
                                                                                   {"/room/towel_hanger", 2, false},
                                                                                   {"/room/clothsss", 2, false}}),
                      std::make_tuple(std::string("game_room"), std::vector<Target>{{"/room/car gear", 2, false},
                                                                                    {"/room/upr fan", 2, false},
                                                                                    {"/room/battery charger", 2, false},
                                                                                    {"/room/lamp", 2, false}}),
                      std::make_tuple(std::string("bedroom"), std::vector<Target>{{"/tap_furniture/door", 3, false},
                                                                                  {"/tap_furniture/light", 2, false},
                                                                                  {"/tap_furniture/carb", 2, false}})),
    [](const auto& info) { return std::get<0>(info.param); });

}  // namespace
}  // namespace playhouse::test
