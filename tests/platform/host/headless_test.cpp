// What a headless run's exit status says: a script that is a folder, content that breaks while
// the scene runs, and the dump's folder, which is made as the shots' folder is.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/log.h"
#include "platform/host/headless.h"
#include "support/scratch_dir.h"

namespace ph::test {
namespace {
namespace fs = std::filesystem;

// A content folder with one scene: a bear whose only clip is the one written to clips/walk.json.
class HeadlessRun : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path d = dir.path;
    fs::create_directories(d / "scenes");
    fs::create_directories(d / "clips");
    std::ofstream(d / "scenes.json") << R"({"scenes": ["room"]})";
    std::ofstream(d / "scenes/room.json") << R"({"name": "room", "objects": [
      {"name": "bear", "components": [{"type": "AnimationPlayer", "clips": ["walk"]}]}]})";
    clip(R"({"length": 1, "tracks": [{"property": "position", "keys": [{"time": 0, "value": [0, 0]},
                                                                   {"time": 1, "value": [2, 0]}]}]})");
    options.runtime.contentDir = d.string();
    options.runtime.prefsFile = dir.file("prefs.db");
    options.scene = "room";
    options.frames = 3;
  }
  void clip(const std::string& text) { std::ofstream(dir.path / "clips/walk.json") << text; }

  ScratchDir dir;
  RunOptions options;
};

TEST_F(HeadlessRun, AGoodRunEndsWithStatusZero) { EXPECT_EQ(runHeadless(options, {}), 0); }

TEST_F(HeadlessRun, ABrokenClipMetWhileRunningEndsWithStatusOne) {
  clip("{\"length\": 1, \"tracks\": [\n");
  EXPECT_EQ(runHeadless(options, {}), 1);
  EXPECT_TRUE(log::contains("clips/walk.json")) << "the log names the clip";
}

TEST_F(HeadlessRun, AScriptThatIsAFolderEndsWithStatusOneAndRunsNothing) {
  fs::create_directories(dir.path / "script");
  options.script = dir.file("script");
  options.dump = dir.file("out.json");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(runHeadless(options, {}), 1);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find(options.script + ": is a folder"), std::string::npos);
  EXPECT_FALSE(fs::exists(options.dump));
}

TEST_F(HeadlessRun, TheDumpsFolderIsMadeForTheFinalDumpAndTheScriptsDumps) {
  std::ofstream(dir.path / "s.txt") << "wait 0.1\ndump middle\n";
  options.script = dir.file("s.txt");
  options.dump = (dir.path / "out" / "deep" / "final.json").string();
  ASSERT_EQ(runHeadless(options, {}), 0);
  EXPECT_TRUE(fs::exists(dir.path / "out/deep/final.json"));
  EXPECT_TRUE(fs::exists(dir.path / "out/deep/middle.json"));
}

TEST_F(HeadlessRun, ScriptCountsAreCheckedAtTheRunsFrameTime) {
  std::ofstream(dir.path / "s.txt") << "wait 0.5\n";
  options.script = dir.file("s.txt");
  options.dt = 1e-30f;  // half a second is then far past the cap, not a count that wraps to none
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(runHeadless(options, {}), 1);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("s.txt:1: wait: 0.5 s is more than 100000000 frames"),
            std::string::npos);
}

}  // namespace
}  // namespace ph::test
