// A sound settings file the user cannot write (it, or its folder, is read-only): every saved value
// is read, changes are refused with a logged error, and nothing is moved aside or lost. As root
// every path is writable, so the tests tell the store which paths to take as read-only; where the
// tests run as another user, a real read-only folder is tried as well.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/core/log.h"
#include "platform/store/store.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

class ReadOnlyStore : public ::testing::Test {
 protected:
  void SetUp() override {
    ph::log::clearCapture();
    ph::Store st(file());
    ASSERT_TRUE(st.setString("music_on", "off"));
    ASSERT_TRUE(st.setString("sound_on", "on"));
    ASSERT_TRUE(st.setInt("level", 3));
    ASSERT_TRUE(st.setFloat("volume", 0.25f));
  }
  void TearDown() override { ph::store::setWritableCheck(nullptr); }

  std::string file() const { return (dir.path / "settings.db").string(); }
  std::vector<std::string> folderContents() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Opened while the store takes the file or its folder as unwritable: what it reads and what a
  // write does, and that all is still there afterwards.
  void expectReadButNotChanged() {
    const auto before = folderContents();
    {
      ph::Store st(file());
      EXPECT_EQ(st.path(), file()) << "read from the file, not started empty in memory";
      EXPECT_EQ(st.getString("music_on"), "off");
      EXPECT_EQ(st.getString("sound_on"), "on");
      EXPECT_EQ(st.getInt("level"), 3);
      EXPECT_EQ(st.getFloat("volume"), 0.25f);
      EXPECT_TRUE(ph::log::contains("cannot be written (it or its folder is read-only); its settings are read, "
                                    "but changes will not be kept"));
      EXPECT_FALSE(st.setString("music_on", "on"));
      EXPECT_TRUE(ph::log::contains("store: could not save \"music_on\": the settings file " + file() +
                                    " cannot be written"));
      EXPECT_EQ(st.getString("music_on"), "on") << "the change holds until the game ends";
      EXPECT_FALSE(st.deleteKey("level"));
      EXPECT_FALSE(st.deleteAll());
    }
    EXPECT_EQ(folderContents(), before) << "nothing moved aside or added";
    ph::store::setWritableCheck(nullptr);
    ph::Store again(file());
    EXPECT_EQ(again.getString("music_on"), "off") << "nothing lost";
    EXPECT_EQ(again.getInt("level"), 3);
  }

  ph::test::ScratchDir dir;
};

TEST_F(ReadOnlyStore, EverySavedValueIsReadAndChangesAreRefused) {
  struct Case {
    const char* name;
    bool fileWritable, folderWritable;
  };
  for (const Case& c : {Case{"the file", false, true}, Case{"the folder", true, false}, Case{"both", false, false}}) {
    SCOPED_TRACE(std::string("read-only: ") + c.name);
    ph::log::clearCapture();
    const std::string f = file(), folder = dir.path.string();
    ph::store::setWritableCheck([&](const std::string& p) {
      if (p == f) return c.fileWritable;
      if (p == folder) return c.folderWritable;
      return true;
    });
    expectReadButNotChanged();
  }
}

TEST_F(ReadOnlyStore, WritesStillInTheLogBesideTheFileAreReadToo) {
  ph::Store writer(file());  // another copy of the game, its latest write only in the log
  ASSERT_TRUE(writer.setString("music_on", "on"));
  ASSERT_TRUE(fs::exists(file() + "-wal"));
  ph::store::setWritableCheck([](const std::string&) { return false; });
  ph::Store reader(file());
  EXPECT_EQ(reader.getString("music_on"), "on");
  EXPECT_EQ(reader.getInt("level"), 3);
  EXPECT_FALSE(reader.setString("music_on", "off"));
}

TEST_F(ReadOnlyStore, ARealReadOnlyFolderToo) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes anywhere; the simulated cases cover this";
  ::chmod(dir.path.c_str(), 0555);
  expectReadButNotChanged();
  ::chmod(dir.path.c_str(), 0755);
}

}  // namespace
