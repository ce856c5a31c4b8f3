// Touch scripts of the soak's monkey that once left the game blocked (monkey/SCENE-SEED.txt): a
// room left by the back key with a popup open, mid-press or during a lift ride. Each is played
// again from its scene; at its end no finger is down and no popup is open, so no flag may still
// hold the touch and time runs.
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
  o.script = std::string(PH_TEST_DIR) + "/app/monkey/" + name + ".txt";
  o.dump = scratch.file("end.json");
  ASSERT_EQ(runHeadless(o, registerGameClasses), 0);
  std::ifstream in(o.dump);
  const Json end = Json::parse(in);
  EXPECT_EQ(end["input"]["touches"].size(), 0u);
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
