// The shipped game room played headless by a touch script (fixtures/game_room_darts.txt): the
// dart board opens the darts game, three darts land where the marker froze and stay, and the
// close button removes them and gives the room back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "game/game.h"
#include "platform/core/codec.h"
#include "platform/core/log.h"
#include "platform/host/headless.h"

namespace playhouse::test {
namespace {

using namespace ph;
namespace fs = std::filesystem;

// Plays the game once without a display, then judges the run purely from the JSON dumps it left in
// a scratch directory. The fixture empties that directory before the run and removes it
// afterwards, and its static helpers pull objects, positions and boolean statics out of a parsed
// dump. The single test reads the dumps in order of play and carries the frozen marker positions
// along, so darts thrown earlier are checked again after each later throw.
class GameRoomDarts : public ::testing::Test {
 protected:
  void SetUp() override {
    log::setEcho(false);
    out_ = fs::temp_directory_path() / ("playhouse-darts-" + std::to_string(::getpid()));
    fs::remove_all(out_);
    fs::create_directories(out_);
  }
  void TearDown() override { fs::remove_all(out_); }

  Json dump(const std::string& name) {
    std::ifstream in(out_ / (name + ".json"));
    return Json::parse(in);
  }
  // The result points into d, so it is valid only while that dump is alive. Null means no object
  // has the path.
  static const Json* object(const Json& d, const std::string& path) {
    for (const Json& o : d["objects"])
      if (o["path"] == path) return &o;
    return nullptr;
  }
  static glm::vec3 position(const Json& o) { return {o["position"][0], o["position"][1], o["position"][2]}; }
  // The thrown darts, in throwing order.
  static std::vector<glm::vec3> darts(const Json& d) {
    std::vector<glm::vec3> out;
    const std::string under = "/darts_game/dart_collector/";
    for (const Json& o : d["objects"]) {
      const std::string p = o["path"];
      // Keeps direct children only: rfind with position 0 tests for the prefix, and a further
      // slash after it marks something nested inside a dart.
      if (p.rfind(under, 0) == 0 && p.find('/', under.size()) == std::string::npos) out.push_back(position(o));
    }
    return out;
  }
  static bool flag(const Json& d, const std::string& name) { return d["statics"][name].get<bool>(); }
  // Returns the pause flag after checking that the other two agree with it, so one expectation at
  // the call covers all three.
  static bool gameFlags(const Json& d) {
    const bool pause = flag(d, "Game_level_menu_controller.check_pause_is_true");
    EXPECT_EQ(flag(d, "GameManager.ForUI"), pause);
    EXPECT_EQ(flag(d, "GameManager.ForMiniGame"), pause);
    return pause;
  }

  fs::path out_;
};

TEST_F(GameRoomDarts, ThreeDartsLandWhereTheMarkerFrozeAndClosingRemovesThem) {
  RunOptions options;
  options.runtime.contentDir = PH_CONTENT_DIR;
  options.runtime.prefsFile = (out_ / "prefs.db").string();
  options.scene = "game_room";
  options.script = std::string(PH_TEST_DIR) + "/scenes/fixtures/game_room_darts.txt";
  options.dump = (out_ / "end.json").string();
  ASSERT_EQ(runHeadless(options, ph::registerGameClasses), 0);

  const Json panned = dump("panned");
  EXPECT_FALSE(gameFlags(panned));
  EXPECT_FALSE((*object(panned, "/darts_game"))["activeSelf"].get<bool>());

  const Json opened = dump("opened");
  EXPECT_TRUE(gameFlags(opened));
  EXPECT_TRUE((*object(opened, "/darts_game"))["activeSelf"].get<bool>());
  EXPECT_TRUE((*object(opened, "/darts_ui/crossbtn"))["activeSelf"].get<bool>());
  EXPECT_EQ(position(*object(opened, "/Main Camera")), glm::vec3(21.0f, 0.0f, -10.0f));

  std::vector<glm::vec3> frozen;
  for (int n = 1; n <= 3; ++n) {
    const Json thrown = dump("throw" + std::to_string(n));
    EXPECT_TRUE(flag(thrown, "taget_dart_move.targetlock")) << n;
    frozen.push_back(position(*object(thrown, "/darts_game/targets/target")));

    const Json landed = dump("landed" + std::to_string(n));
    EXPECT_FALSE(flag(landed, "taget_dart_move.targetlock")) << n;
    const std::vector<glm::vec3> stuck = darts(landed);
    // Has to stop the test on a mismatch, because the loop below indexes stuck up to n - 1. After
    // throw 2 it compares darts 0 and 1, each with its own marker position.
    ASSERT_EQ(stuck.size(), std::size_t(n));
    for (int i = 0; i < n; ++i)
      EXPECT_LT(glm::distance(stuck[std::size_t(i)], frozen[std::size_t(i)]), 1e-3f) << n << " " << i;
  }
  EXPECT_NE(frozen[0], frozen[1]);  // the marker moved on between throws

  const Json closed = dump("closed");
  EXPECT_FALSE(gameFlags(closed));
  EXPECT_TRUE(darts(closed).empty());
  EXPECT_FALSE((*object(closed, "/darts_game"))["activeSelf"].get<bool>());
  EXPECT_FALSE((*object(closed, "/darts_ui/crossbtn"))["activeSelf"].get<bool>());

  // Play resumes: the door at the room's end opens and the camera pans again.
  EXPECT_TRUE((*object(dump("resumed"), "/room/door2/bedroom close door 1"))["activeSelf"].get<bool>());
  // The camera stood at x = 21 during the darts game, so an x below 20 shows it has moved since.
  // The temporary dump lives until the end of the statement, long enough for the pointer into it.
  EXPECT_LT(position(*object(dump("panned_back"), "/Main Camera")).x, 20.0f);
}

}  // namespace
}  // namespace playhouse::test
