// The file layer: plain files and folders, and an app package that only a reader reaches and
// whose folders are listed by their index files, as on a phone.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "platform/core/files.h"
#include "platform/core/loader.h"
#include "platform/core/probes.h"
#include "support/scratch_dir.h"

namespace ph::test {
namespace {

// Files of an app package: readable by path, no folder of them on the file system.
struct Package final : files::Reader {
  std::map<std::string, std::string> content;
  bool read(const std::string& path, std::string& bytes) override {
    auto it = content.find(path);
    if (it == content.end()) return false;
    bytes = it->second;
    return true;
  }
  bool opens(const std::string& path) override { return content.count(path) > 0; }
};

class Files : public ::testing::Test {
 protected:
  void write(const std::string& name, const std::string& text) { std::ofstream(dir.file(name)) << text; }
  ScratchDir dir;
};

// The package's reader installed, as the hosts install SDL's.
class PackageFiles : public ::testing::Test {
 protected:
  void SetUp() override { files::setReader(&package); }
  void TearDown() override { files::setReader(nullptr); }
  Package package;
};

TEST_F(Files, PlainFilesAndFoldersAreReadListedAndNamed) {
  write("b.json", "{}");
  write("a.txt", "hello");
  std::filesystem::create_directories(dir.path / "sub");
  std::string bytes;
  ASSERT_TRUE(files::read(dir.file("a.txt"), bytes));
  EXPECT_EQ(bytes, "hello");
  EXPECT_FALSE(files::read(dir.file("missing"), bytes));
  EXPECT_FALSE(files::read(dir.file("sub"), bytes));  // a folder reads as nothing, not as an empty file
  EXPECT_EQ(bytes, "hello");                          // and leaves what was there
  EXPECT_EQ(files::kind(dir.file("a.txt")), files::Kind::File);
  EXPECT_EQ(files::kind(dir.file("sub")), files::Kind::Folder);
  EXPECT_EQ(files::kind(dir.file("missing")), files::Kind::None);
  EXPECT_EQ(files::list(dir.path.string()), (std::vector<std::string>{"a.txt", "b.json", "sub"}));
  EXPECT_TRUE(files::list(dir.file("missing")).empty());
  EXPECT_TRUE(files::same(dir.file("a.txt"), dir.file("sub/../a.txt")));
  EXPECT_FALSE(files::same(dir.file("a.txt"), dir.file("b.json")));
}

TEST_F(PackageFiles, AFolderIsListedFromItsIndexFile) {
  package.content["pkg/sounds/ding.wav"] = "RIFF";
  // Sorted, without blank lines, line-end spaces, names with "/" or "..", or names twice.
  package.content["pkg/sounds/index.txt"] = "ding.wav\r\n\nboom.ogg  \n../secret\nsub/x\nding.wav\n";
  EXPECT_EQ(files::kind("pkg/sounds/ding.wav"), files::Kind::File);
  EXPECT_EQ(files::kind("pkg/sounds"), files::Kind::Folder);
  EXPECT_EQ(files::kind("pkg/nothing"), files::Kind::None);
  EXPECT_EQ(files::list("pkg/sounds"), (std::vector<std::string>{"boom.ogg", "ding.wav"}));
  EXPECT_TRUE(files::list("pkg/nothing").empty());
  std::string bytes;
  ASSERT_TRUE(files::read("pkg/sounds/ding.wav", bytes));
  EXPECT_EQ(bytes, "RIFF");
}

TEST_F(Files, WritesAWholeFileAndSaysWhenItCannot) {
  ASSERT_TRUE(files::write(dir.file("out.json"), "{}\n"));
  std::string bytes;
  ASSERT_TRUE(files::read(dir.file("out.json"), bytes));
  EXPECT_EQ(bytes, "{}\n");
  EXPECT_FALSE(files::write(dir.file("no/such/folder/out.json"), "{}"));
  EXPECT_FALSE(files::write(dir.path.string(), "{}"));
}

// A content folder inside an app package: the project, the build list, scenes and templates load
// through the reader alone, with the messages a plain folder gives.
TEST_F(PackageFiles, TheLoaderReadsAContentFolderFromThePackage) {
  registerProbes();
  log::clearCapture();
  package.content["app/content/index.txt"] = "scenes\nscenes.json\ntemplates\n";
  package.content["app/content/scenes.json"] = R"({"scenes": ["room", "later"]})";
  package.content["app/content/scenes/room.json"] =
      R"({"name": "room", "objects": [{"name": "box"}, {"template": "chair"}]})";
  package.content["app/content/templates/chair.json"] = R"({"name": "chair", "children": [{"name": "seat"}]})";
  Engine engine;
  ContentLoader loader("app/content");
  EXPECT_EQ(loader.folderProblem(), "");
  ASSERT_EQ(loader.loadProject(engine), "");  // no project.json: the defaults
  ASSERT_EQ(loader.loadBuildList(engine), "");
  loader.install(engine);
  ASSERT_EQ(engine.loadSceneNow(0), "");
  EXPECT_NE(engine.find("box"), nullptr);
  EXPECT_NE(engine.find("chair/seat"), nullptr);
  EXPECT_EQ(engine.loadSceneNow(1), "scenes/later.json: the scene has no file");
  EXPECT_EQ(ContentLoader("app/elsewhere").folderProblem(), "app/elsewhere: the content folder does not exist");
}

}  // namespace
}  // namespace ph::test
