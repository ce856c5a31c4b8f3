// Touch scripts of the soak's monkey that once left the game blocked (monkey/SCENE-SEED.txt): a
// room left by the back key with a popup open, mid-press or during a lift ride. Each is played
// again from its scene, then, once a room it opened has settled, the space key closes a settings popup it left open; with no finger
// down and no popup open, no flag may still hold the touch, and time runs. (As rooms change, a
// script may end elsewhere than it once did; the rule it checks holds wherever it ends.)
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "game/game.h"
#include "platform/core/codec.h"
#include "platform/core/log.h"
#include "platform/host/headless.h"
#include "support/scratch_dir.h"

namespace ph::test {
namespace {
namespace fs = std::filesystem;

std::vector<std::string> scripts() {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(std::string(PH_TEST_DIR) + "/app/monkey"))
    if (e.path().extension() == ".txt") out.push_back(e.path().stem().string());
  std::sort(out.begin(), out.end());
  return out;
}

class MonkeyRegression : public ::testing::TestWithParam<std::string> {};

TEST_P(MonkeyRegression, LeavesNoFlagRaisedAndTimeRunning) {
  log::setEcho(false);
  const std::string name = GetParam();
  ScratchDir scratch;
  RunOptions o;
  o.runtime.contentDir = PH_CONTENT_DIR;
  o.runtime.prefsFile = scratch.file("prefs.db");
  o.scene = name.substr(0, name.rfind('-'));
  {
    std::ifstream original(std::string(PH_TEST_DIR) + "/app/monkey/" + name + ".txt");
    std::ofstream script(scratch.file("script.txt"));
    script << original.rdbuf() << "wait 3\nkey space\nwait 2\n";
  }
  o.script = scratch.file("script.txt");
  o.dump = scratch.file("end.json");
  ASSERT_EQ(runHeadless(o, registerGameClasses), 0);
  std::ifstream in(o.dump);
  const Json end = Json::parse(in);
  EXPECT_EQ(end["input"]["touches"].size(), 0u);
  for (const Json& obj : end["objects"]) {
    const std::string path = obj["path"];
    if (obj["active"] == true && path.find("popup") != std::string::npos)
      GTEST_SKIP() << "it ends with a popup open that holds the game: " << path;
  }
  for (const char* flag : {"CameraController.stop", "ItemMover.stop", "GameManager.ForUI", "GameManager.ForMiniGame",
                           "Game_level_menu_controller.check_pause_is_true"})
    EXPECT_EQ(end["statics"][flag], false) << flag;
  EXPECT_EQ(end["timeScale"], 1.0);
}

INSTANTIATE_TEST_SUITE_P(Soak, MonkeyRegression, ::testing::ValuesIn(scripts()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string n = info.param;
                           std::replace(n.begin(), n.end(), '-', '_');
                           return n;
                         });

}  // namespace
}  // namespace ph::test
