// The content check knows the sounds file: a scene naming a clip it lacks is reported.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/game.h"
#include "platform/host/check.h"
#include "support/scratch_dir.h"

namespace ph::test {
namespace {
namespace fs = std::filesystem;

// Builds a small content folder with the real project.json, one scene and a sounds file that holds
// "creak" alone, then runs checkContent over it. The door asks for "creek" and the gate for
// "creak", so the door's misspelt clip must be the one problem that comes back.
TEST(Check, ASceneClipMissingFromTheSoundsIsNamed) {
  const test::ScratchDir dir;
  fs::create_directories(dir.path / "scenes");
  fs::copy_file(fs::path(PH_CONTENT_DIR) / "project.json", dir.path / "project.json");
  std::ofstream(dir.path / "scenes.json") << R"({"scenes": ["room"]})";
  std::ofstream(dir.path / "sounds.json") << R"({"creak": {"waveform": "saw", "frequency": 90, "duration": 0.3}})";
  std::ofstream(dir.path / "scenes/room.json") << R"({"name": "room", "objects": [
    {"name": "door", "components": [{"type": "AudioSource", "clip": "creek", "playOnAwake": false}]},
    {"name": "gate", "components": [{"type": "AudioSource", "clip": "creak", "playOnAwake": false}]}]})";
  const auto problems = checkContent(dir.path.string(), registerGameClasses);
  // The gate is the control: a second problem would mean a known clip is reported too. ASSERT
  // stops here on an empty list, before problems[0] is read.
  ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(problems);
  EXPECT_NE(problems[0].find("/door: AudioSource.clip:"), std::string::npos) << problems[0];
  EXPECT_NE(problems[0].find("creek"), std::string::npos) << problems[0];
}

}  // namespace
}  // namespace ph::test
