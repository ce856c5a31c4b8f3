// `playhouse check` lines read "FILE: OBJECT/PATH: Component.field: what is wrong", rules included.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/host/check.h"

namespace ph::test {
namespace {
namespace fs = std::filesystem;

TEST(CheckContent, RuleProblemsNameComponentDotField) {
  const fs::path dir = fs::temp_directory_path() / ("playhouse-check-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "scenes");
  std::ofstream(dir / "scenes.json") << R"({"scenes": ["room"]})";
  std::ofstream(dir / "scenes/room.json") << R"({"name": "room", "objects": [
      {"name": "a", "components": [{"type": "Sprite", "sortingLayer": "Nope"}]},
      {"name": "ui", "components": [{"type": "Canvas", "referenceHeight": 0}], "children": [
        {"name": "tune", "components": [{"type": "AudioSource", "volume": 2}]}]}]})";
  const auto problems = checkContent(dir.string(), {});
  EXPECT_EQ(problems, (std::vector<std::string>{
                          R"(scenes/room.json: /a: Sprite.sortingLayer: unknown sorting layer "Nope")",
                          "scenes/room.json: /ui: Canvas.referenceHeight: must be above 0 (1080 is used)",
                          "scenes/room.json: /ui/tune: AudioSource.volume: must be from 0 to 1",
                      }));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace ph::test
