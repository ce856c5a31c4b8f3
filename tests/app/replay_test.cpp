// Headless runs end to end: a fixture scene and touch script replayed, its dump compared with a
// recorded expectation; exit statuses of bad runs; the content check on the shipped content and
// on a broken copy.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "game/game.h"
#include "platform/core/log.h"
#include "platform/host/check.h"
#include "platform/host/headless.h"

namespace ph::test {
namespace {
namespace fs = std::filesystem;

// Plays scenes through runHeadless inside the test process and reads back the dump file, then
// gives checkContent whole content folders and compares its list of problems. Headless makes a
// folder for each test and fills in the content, prefs and dump paths; a test adds the scene and
// script. The options stay as they are between runs in one test, so each later run changes just
// what differs and writes to the same dump path.
const std::string kFixtures = std::string(PH_TEST_DIR) + "/app/fixtures";

Json readJson(const fs::path& p) {
  std::ifstream in(p);
  return Json::parse(in);
}

class Headless : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests running at the same time apart. Clearing the folder
    // first matters because an old dump could otherwise be read as the result of this run.
    out = fs::temp_directory_path() / ("playhouse-app-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(out);
    fs::create_directories(out);
    options.runtime.contentDir = PH_CONTENT_DIR;
    options.runtime.prefsFile = (out / "prefs.db").string();
    options.dump = (out / "dump.json").string();
    log::clearCapture();
  }
  void TearDown() override { fs::remove_all(out); }
  fs::path out;
  RunOptions options;
};

TEST_F(Headless, ReplayOfTheDragRoomMatchesTheRecordedState) {
  options.scene = kFixtures + "/drag_room.json";
  options.script = kFixtures + "/drag_room.txt";
  ASSERT_EQ(runHeadless(options, registerGameClasses), 0);
  const Json dump = readJson(options.dump);
  const Json expected = readJson(kFixtures + "/drag_room.expected.json");
  EXPECT_EQ(dump["scene"]["name"], expected["scene"]);
  // Objects are compared by index, so their order counts as well as their number; a differing size
  // has to stop the test before the loop reads past the shorter list.
  ASSERT_EQ(dump["objects"].size(), expected["objects"].size());
  for (std::size_t i = 0; i < expected["objects"].size(); ++i) {
    const Json& e = expected["objects"][i];
    const Json& got = dump["objects"][i];
    EXPECT_EQ(got["path"], e["path"]);
    EXPECT_EQ(got["active"], e["active"]) << e["path"];
    for (std::size_t k = 0; k < 3; ++k)
      EXPECT_NEAR(got["position"][k].get<double>(), e["position"][k].get<double>(), 1e-3) << e["path"];
  }
  // Just the statics named in the expectation are compared; others in the dump may change freely.
  for (const auto& [name, value] : expected["statics"].items()) EXPECT_EQ(dump["statics"][name], value) << name;
  // At 60 frames a second the waits and the drag give 12, 30 and 90 frames, and down and up take
  // one each: 134.
  EXPECT_EQ(dump["frame"], 12 + 1 + 30 + 1 + 90);  // wait 0.2, down, drag 0.5, up, wait 1.5
}

TEST_F(Headless, BadScriptOrSceneEndsWithStatusOne) {
  // The first line is good and the second is not, which shows that the whole script is parsed
  // before any frame runs.
  std::ofstream(out / "bad.txt") << "wait 0.1\nhop 3\n";
  options.scene = kFixtures + "/drag_room.json";
  options.script = (out / "bad.txt").string();
  EXPECT_EQ(runHeadless(options, registerGameClasses), 1);
  EXPECT_FALSE(fs::exists(options.dump));               // a script that does not parse never starts
  // This script parses and fails while playing: 0.1 s gives 6 frames, then the failing "up" adds
  // none, and the dump is still written.
  std::ofstream(out / "lift.txt") << "wait 0.1\nup\n";  // no finger is down
  options.script = (out / "lift.txt").string();
  EXPECT_EQ(runHeadless(options, registerGameClasses), 1);
  EXPECT_EQ(readJson(options.dump)["frame"], 6);  // the state where it stopped
  // Without a script, the next two failures can come only from the scene: first an unknown name,
  // then a file that is valid JSON but has a field that must be refused.
  options.script.clear();
  options.scene = "attic";
  EXPECT_EQ(runHeadless(options, registerGameClasses), 1);
  std::ofstream(out / "broken.json")
      << R"({"name": "broken", "objects": [{"name": "a", "components": [{"type": "Sprite", "colour": 1}]}]})";
  options.scene = (out / "broken.json").string();
  EXPECT_EQ(runHeadless(options, registerGameClasses), 1);
}

TEST(Check, ShippedContentIsClean) {
  // Comparing with an empty list, not just testing for emptiness, makes a failure print the
  // problems.
  EXPECT_EQ(checkContent(PH_CONTENT_DIR, registerGameClasses), std::vector<std::string>{});
}

TEST(Check, BrokenCopyIsReportedOneLineAProblem) {
  const fs::path dir = fs::temp_directory_path() / ("playhouse-app-broken-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "scenes");
  fs::create_directories(dir / "templates");
  fs::copy_file(fs::path(PH_CONTENT_DIR) / "project.json", dir / "project.json");
  std::ofstream(dir / "scenes.json") << R"({"scenes": ["room"]})";
  std::ofstream(dir / "scenes/room.json") << R"({"name": "room", "objects": [
    {"name": "lamp", "components": [{"type": "Sprite", "sortingOrder": "top"}]},
    {"name": "cam", "components": [{"type": "ItemMover", "interactableLayer": ["Water"]}]},
    {"template": "box"}]})";
  std::ofstream(dir / "templates/box.json") << "{\"name\": \"box\",\n \"components\": [}\n";
  const auto problems = checkContent(dir.string(), registerGameClasses);
  // The problems are already in memory, so the folder can go before the ASSERT, which would leave
  // the test early and skip the removal.
  fs::remove_all(dir);
  ASSERT_EQ(problems.size(), 4u) << ::testing::PrintToString(problems);
  EXPECT_EQ(problems[0], "scenes/room.json: /lamp: Sprite.sortingOrder: expected a whole number, got a text");
  EXPECT_EQ(problems[1], "scenes/room.json: /cam: ItemMover.interactableLayer: unknown physics layer \"Water\"");
  // The broken template is named where it is used and on its own.
  EXPECT_EQ(problems[2].rfind("scenes/room.json: /box: template \"box\": templates/box.json:2: not valid JSON: ", 0),
            0u)
      << problems[2];
  // rfind from position 0 can match only at the start, so the JSON parser's own words after the
  // prefix are left open.
  EXPECT_EQ(problems[3].rfind("templates/box.json:2: not valid JSON: ", 0), 0u) << problems[3];
}

}  // namespace
}  // namespace ph::test
