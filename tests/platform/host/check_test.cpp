// `playhouse check` lines read "FILE: OBJECT/PATH: Component.field: what is wrong", rules included;
// damaged content gives one problem a line, and none ends the check early or aborts it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/host/check.h"
#include "support/deep_hierarchy.h"
#include "support/scratch_dir.h"

namespace ph::test {
namespace {
namespace fs = std::filesystem;

// Each object breaks one rule: an unknown layer name, a height of 0 and a volume of 2. The
// problems are expected in the order of the scene text, and the nested object is named by its full
// path, /ui/tune.
TEST(CheckContent, RuleProblemsNameComponentDotField) {
  // The process id separates test programs that run at the same time; a folder left from an
  // earlier run is removed before writing.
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


// One row of the table: files to write and the exact lines the check must return for them. An
// empty list means that the content passes without a problem.
struct Damaged {
  const char* what;
  std::map<std::string, std::string> files;  // beside a build list of one scene, "room"
  std::vector<std::string> expected;
};
// The test library finds this function by its argument type and prints the description when a case
// fails, in place of the raw bytes of the struct.
void PrintTo(const Damaged& d, std::ostream* os) { *os << d.what; }

class DamagedContent : public ::testing::TestWithParam<Damaged> {};

// Starts from a valid build list and an empty room, so a row needs to give only the files it
// damages.
TEST_P(DamagedContent, IsCheckedWholeOneProblemALine) {
  const Damaged& d = GetParam();
  ScratchDir dir;
  std::map<std::string, std::string> files = {{"scenes.json", R"({"scenes": ["room"]})"},
                                              {"scenes/room.json", R"({"name": "room", "objects": []})"}};
  // A row's file replaces the default of the same name; other names are added beside the defaults.
  for (const auto& [name, text] : d.files) files[name] = text;
  for (const auto& [name, text] : files) {
    // Rows name files in folders such as templates or clips, which have to exist before the stream
    // can open a file in them.
    fs::create_directories((dir.path / name).parent_path());
    std::ofstream(dir.path / name, std::ios::binary) << text;
  }
  // The whole list is compared, so an additional, missing or reordered line fails the case too.
  EXPECT_EQ(checkContent(dir.path.string(), {}), d.expected);
}

// Longer than the 255 bytes that common file systems allow for one name, so looking for such a
// scene file fails with an error other than "not found". The check has to get past that without
// throwing.
const std::string kLongName(300, 'x');
// Has more steps upwards than the content has folders, so the path leaves the content folder
// wherever it is resolved from.
const std::string kOutside = "../../../../etc/passwd";

// The two large numbers fail at different stages: 1e999 is beyond a double and stops the parsing,
// with the line it stands on, while 1e39 parses and is refused by the limit of 1e6 for positions.
// A chain of 8,000 objects gives one line, at object 257, the first below the limit of 256, and
// not one for each object under it. Sounds are reported by name, so "bell" comes before "door"
// although the text has them the other way round.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedContent,
    ::testing::Values(
        Damaged{"a broken project.json is two problems and the scenes are still checked",
                {{"project.json", R"({"fixedStep": 0, "speed": 1})"},
                 {"scenes/room.json", R"({"name": "room", "objects": [{"name": "a", "colour": 1}]})"}},
                {"project.json: fixedStep: expected 0.001 to 1 seconds", "project.json: unknown key \"speed\"",
                 "scenes/room.json: /a: unknown key \"colour\""}},
        Damaged{"a project.json that does not parse", {{"project.json", "{\"gravity\": [0, 1e999]}"}},
                {"project.json:1: not valid JSON: the number 1e999 is beyond the range of numbers"}},
        Damaged{"a build list naming a scene twice and one outside its folder",
                {{"scenes.json", R"({"scenes": ["room", "../room", "room"]})"}},
                {"scenes.json: scenes: \"../room\" is not a scene name (no \"..\", \"/\" or \"\\\" in it)",
                 "scenes.json: scenes: \"room\" is listed twice"}},
        Damaged{"a build-list name too long for the file system",
                {{"scenes.json", R"({"scenes": ["room", ")" + kLongName + R"("]})"}},
                {}},
        Damaged{"a number beyond a double in a scene",
                {{"scenes/room.json", "{\"name\": \"room\",\n \"objects\": [{\"name\": \"a\", \"scale\": 1e999}]}"}},
                {"scenes/room.json:2: not valid JSON: the number 1e999 is beyond the range of numbers"}},
        Damaged{"a position beyond the world",
                {{"scenes/room.json", R"({"name": "room", "objects": [{"name": "a", "position": [1e39, 0]}]})"}},
                {"scenes/room.json: /a: position: expected numbers from -1e6 to 1e6, got 1e+39"}},
        Damaged{"a scene and a template 8,000 deep",
                {{"scenes/room.json", R"({"name": "room", "objects": [)" + objectChain(8000) + "]}"},
                 {"templates/tower.json", objectChain(8000)}},
                {"scenes/room.json: " + objectChainPath(257) +
                     ": the hierarchy is more than 256 objects deep; nothing below is read",
                 "templates/tower.json: " + objectChainPath(257) +
                     ": the hierarchy is more than 256 objects deep; nothing below is read"}},
        Damaged{"a picture outside the content folder",
                {{"scenes/room.json", R"({"name": "room", "objects": [{"name": "a", "components": [
                    {"type": "Sprite", "picture": {"image": ")" + kOutside + R"("}}]}]})"}},
                {"scenes/room.json: /a: Sprite.picture: \"image\": \"" + kOutside +
                 "\" leads outside the content folder"}},
        Damaged{"an absolute picture path",
                {{"scenes/room.json", R"({"name": "room", "objects": [{"name": "a", "components": [
                    {"type": "Sprite", "picture": {"image": "/etc/passwd"}}]}]})"}},
                {"scenes/room.json: /a: Sprite.picture: \"image\": \"/etc/passwd\" is an absolute path; name a file "
                 "inside the content folder"}},
        Damaged{"a clip outside the content folder",
                {{"scenes/room.json", R"({"name": "room", "objects": [{"name": "a", "components": [
                    {"type": "AnimationPlayer", "clips": ["../../../etc/hosts"]}]}]})"}},
                {"scenes/room.json: /a: AnimationPlayer.clips: item 0: clip \"../../../etc/hosts\" leads outside "
                 "the content folder"}},
        Damaged{"a clip's picture outside the content folder",
                {{"clips/swap.json",
                  R"({"tracks": [{"property": "picture", "keys": [{"time": 0, "value": {"image": "../x.png"}}]}]})"}},
                {"clips/swap.json: tracks: item 0: keys: item 0: value: \"image\": \"../x.png\" leads outside the "
                 "content folder"}},
        Damaged{"a sound outside the content folder",
                {{"sounds.json", R"({"door": "../../../etc/door.wav", "bell": {"file": "/etc/bell.wav"}})"}},
                {"sounds.json: bell: the file \"/etc/bell.wav\" is an absolute path; name a file inside the content "
                 "folder",
                 "sounds.json: door: the file \"../../../etc/door.wav\" leads outside the content folder"}}));

// The check stops at the folder itself, so the files that cannot exist in it, such as the build
// list, add no lines of their own.
TEST(CheckContent, AMissingContentFolderIsOneProblemThatSaysSo) {
  EXPECT_EQ(checkContent("no-such-folder", {}),
            (std::vector<std::string>{"no-such-folder: the content folder does not exist"}));
}

}  // namespace
}  // namespace ph::test
