// Content the loader must refuse without crashing: hierarchies too deep for the stack, JSON
// numbers beyond a double, build lists that name the same or no file, a missing content folder,
// and files named outside the content folder.
#include <gtest/gtest.h>

#include "platform/core/dump.h"
#include "platform/core/loading_fixture.h"
#include "support/deep_hierarchy.h"

namespace ph::test {
namespace {

using Limits = Loading;

// Gives the loader and the engine content they have to refuse, and compares the messages with the
// expected text. The depth tests build chains of nested objects and try the limit from both sides:
// when a scene or template is read, and when objects are copied at run time. A table then writes
// one bad file per case and calls whatever reads it. The last two tests use loaders of their own
// and plain path names. The `content`, `loader` and `engine` used without a declaration belong to
// the fixture.
const std::string kTooDeep = ": the hierarchy is more than 256 objects deep; nothing below is read";

// 8,000 levels overflowed the stack (5,000 under the sanitizers); the read stops at 256.
TEST_F(Limits, AHierarchyTooDeepIsRefusedAtTheLimitInScenesAndTemplates) {
  // The path ends at level 257, the first object beyond the limit.
  EXPECT_EQ(load("[" + objectChain(8000) + "]"), "scenes/first.json: " + objectChainPath(257) + kTooDeep);
  // The refusal covers the whole scene: the 256 levels that were within the limit do not stay
  // behind.
  EXPECT_TRUE(engine.roots().empty());

  content.write("templates/tower.json", objectChain(8000));
  // "base" is level 1, so the tower's 256th object stands at level 257. The path in the message
  // counts from the template's own root, hence 256.
  EXPECT_EQ(load(R"([{"name": "base", "children": [{"template": "tower"}]}])"),
            "templates/tower.json: " + objectChainPath(256) + kTooDeep);  // under "base": one level less
}

TEST_F(Limits, TheDeepestHierarchyAllowedLoadsDumpsCopiesAndGoes) {
  // Exactly at the limit, so a check that is off by one would refuse it here.
  ASSERT_EQ(load("[" + objectChain(256) + "]"), "");
  const Json d = dumpState(engine);
  EXPECT_EQ(d["objects"].size(), 256u);
  // Index 255 is the deepest object, so the dump lists a chain from the top down.
  EXPECT_EQ(d["objects"][255]["path"], objectChainPath(256));
  SceneObject& root = engine.roots()[0]->object();
  // Without a parent the copy is a root of its own and its depth starts at 1 again.
  EXPECT_NE(engine.instantiate(TemplateRef{"", &root}), nullptr);  // a root copy: 256 levels still
  engine.destroy(root);
  EXPECT_EQ(engine.loadSceneNow(0), "");  // the next load tears the rest down
}

TEST_F(Limits, ACopyThatWouldStandTooDeepIsRefused) {
  ASSERT_EQ(load("[" + objectChain(200) + "]"), "");
  Transform* leaf = engine.roots()[0];
  while (leaf->childCount() > 0) leaf = leaf->child(0);
  SceneObject& root = engine.roots()[0]->object();
  // Each chain is within the limit on its own; the depth of the new parent has to be added, 200 +
  // 200 = 400, before anything is copied.
  EXPECT_EQ(engine.instantiate(TemplateRef{"", &root}, leaf), nullptr);  // 200 under 200 levels
  // One message for the whole copy, not one per object; the test stops here if there is none,
  // since the next check reads the first entry.
  ASSERT_EQ(log::captured().size(), 1u);
  EXPECT_NE(log::captured()[0].text.find("the hierarchy is more than 256 objects deep; nothing is copied"),
            std::string::npos)
      << log::captured()[0].text;
}

struct BadFile {
  const char* what;
  const char* file;  // relative to the content folder
  const char* text;
  // Compared in full, so a case with two problems lists both lines.
  const char* expected;
};
void PrintTo(const BadFile& b, std::ostream* os) { *os << b.what; }

// Limits already derives from testing::Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class BadFiles : public Limits, public ::testing::WithParamInterface<BadFile> {};

// Each used to abort the program (the library's out-of-range error was not caught) or pass.
TEST_P(BadFiles, AreOneLineNamingFileAndLine) {
  // The file name picks the call that reads it. A template is read only when a scene names it, so
  // its case loads a scene that uses "box", and the message starts with that scene and object.
  const BadFile& b = GetParam();
  content.write(b.file, b.text);
  std::string err;
  if (std::string(b.file) == "project.json")
    err = loader.loadProject(engine);
  else if (std::string(b.file) == "scenes.json")
    err = loader.loadBuildList(engine);
  else if (std::string(b.file).starts_with("templates/"))
    err = load(R"([{"template": "box"}])");
  else
    err = engine.loadSceneNow(0);
  EXPECT_EQ(err, b.expected);
}

// Lines are counted from 1: in the first case two line breaks stand before 1e999, which gives 3.
// The gravity case differs from the others with large numbers: -1e39 is a valid double, so the
// JSON parses and the field's float range refuses it. Bad scene names are all reported, one per
// line, not just the first.
INSTANTIATE_TEST_SUITE_P(
    Table, BadFiles,
    ::testing::Values(
        BadFile{"a scene number beyond a double", "scenes/first.json",
                "{\"name\": \"first\",\n \"objects\": [\n  {\"name\": \"a\", \"position\": [1e999, 0]}]}",
                "scenes/first.json:3: not valid JSON: the number 1e999 is beyond the range of numbers"},
        BadFile{"a negative one", "scenes/first.json", "{\"name\": \"first\", \"objects\": [-1e400]}",
                "scenes/first.json:1: not valid JSON: the number -1e400 is beyond the range of numbers"},
        BadFile{"in a template", "templates/box.json", "{\"name\": \"box\",\n\n \"scale\": [1e999]}",
                "scenes/first.json: /box: template \"box\": templates/box.json:3: not valid JSON: the number 1e999 "
                "is beyond the range of numbers"},
        BadFile{"in project.json", "project.json", "{\n \"fixedStep\": 1e999}",
                "project.json:2: not valid JSON: the number 1e999 is beyond the range of numbers"},
        BadFile{"in scenes.json", "scenes.json", "{\"scenes\": [1e999]}",
                "scenes.json:1: not valid JSON: the number 1e999 is beyond the range of numbers"},
        BadFile{"a syntax error keeps its message", "scenes.json", "{\"scenes\": [\"a\",]}",
                "scenes.json:1: not valid JSON: syntax error while parsing value - unexpected ']'; expected '[', "
                "'{', or a literal"},
        BadFile{"a scene named twice", "scenes.json", R"({"scenes": ["first", "second", "first"]})",
                "scenes.json: scenes: \"first\" is listed twice"},
        BadFile{"a scene name that climbs out", "scenes.json", R"({"scenes": ["../../secret", "rooms/attic"]})",
                "scenes.json: scenes: \"../../secret\" is not a scene name (no \"..\", \"/\" or \"\\\" in it)\n"
                "scenes.json: scenes: \"rooms/attic\" is not a scene name (no \"..\", \"/\" or \"\\\" in it)"},
        BadFile{"gravity beyond a float", "project.json", R"({"gravity": [0, -1e39]})",
                "project.json: gravity: item 1: expected a number between -3.4e38 and 3.4e38, got -1e+39"}));

TEST(ContentFolder, AMissingFolderIsNamedAsSuch) {
  Engine engine;
  // Creating a loader for a missing folder does not fail; each load call reports it.
  ContentLoader missing("no-such-content-folder");
  EXPECT_EQ(missing.loadProject(engine), "no-such-content-folder: the content folder does not exist");
  EXPECT_EQ(missing.loadBuildList(engine), "no-such-content-folder: the content folder does not exist");
  ScratchContent content{"folder"};
  // Something that exists but is a file gets a message of its own.
  ContentLoader file(content.path("project.json"));
  EXPECT_EQ(file.folderProblem(), content.path("project.json") + ": the content folder is not a folder");
}

TEST(ContentFolder, FilesResolveOnlyInsideIt) {
  struct Case {
    const char* folder;
    const char* name;
    const char* path;  // "" when refused
    const char* error;
  };
  // What counts is where the name ends up, not whether it contains "..". From "sounds", one step
  // up is still inside the content folder and allowed; two steps up leave it.
  // "pictures/../../cup.png" goes down one and up two, so it is refused although it starts inside.
  const Case cases[] = {
      {"", "pictures/cup.png", "content/pictures/cup.png", ""},
      {"", "./pictures/../cup.png", "content/cup.png", ""},
      {"sounds", "../music/song.ogg", "content/music/song.ogg", ""},
      {"", "../../../../etc/passwd", "", "\"../../../../etc/passwd\" leads outside the content folder"},
      {"sounds", "../../x.wav", "", "\"../../x.wav\" leads outside the content folder"},
      {"", "pictures/../../cup.png", "", "\"pictures/../../cup.png\" leads outside the content folder"},
      {"", "/etc/passwd", "", "\"/etc/passwd\" is an absolute path; name a file inside the content folder"},
      {"", "", "", "\"\" names no file"},
  };
  for (const Case& c : cases) {
    // A new string for each case, so a refused name is seen to give no path.
    std::string path;
    EXPECT_EQ(contentFilePath("content", c.folder, c.name, path), c.error) << c.name;
    EXPECT_EQ(path, c.path) << c.name;
  }
}

}  // namespace
}  // namespace ph::test
