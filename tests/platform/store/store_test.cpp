/*
 * Runs ph::Store against real files in a scratch folder and checks what survives when the store is
 * closed and opened again. Most tests write in an inner scope, let the Store's destructor close
 * the file, then open a second Store on the same path, so what it reads has to come from disk.
 * Other tests first damage the file, lock it through raw sqlite3 calls or declare it unwritable,
 * then look at the return values, the captured log and the files left in the folder. The log
 * capture and the writable check are shared by the whole process, so they are reset around the
 * tests that use them.
 */
#include "platform/core/codec.h"
#include "platform/store/store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/core/log.h"
#include "support/scratch_dir.h"

namespace ph::test {
namespace fs = std::filesystem;

namespace {

// Opens no store itself: each test decides when file() is opened and closed. GoogleTest builds a
// new fixture for each test, so no settings file carries over from one to the next.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override { ph::log::clearCapture(); }
  std::string file() const { return (dir.path / "settings.db").string(); }
  ph::test::ScratchDir dir;
};

// One key with a typed value. Only the field that matches kind counts; the others are fillers
// needed by the positional initialisers, as in {"sound_volume", Float, 0, 0.35f}, where the 0
// fills i.
struct Entry {
  std::string key;
  enum { Int, Float, Text } kind;
  int i = 0;
  float f = 0;
  std::string s;
};

// A failed ASSERT in here leaves only this helper, not the calling test, so the caller goes on to
// its next entry.
void write(ph::Store& st, const Entry& e) {
  switch (e.kind) {
    case Entry::Int:
      ASSERT_TRUE(st.setInt(e.key, e.i));
      break;
    case Entry::Float:
      ASSERT_TRUE(st.setFloat(e.key, e.f));
      break;
    case Entry::Text:
      ASSERT_TRUE(st.setString(e.key, e.s));
      break;
  }
}

// The defaults passed here, 12345 and "default", are the value of no entry, so a getter that falls
// back to its default shows up as a mismatch.
void expectHolds(const ph::Store& st, const Entry& e) {
  SCOPED_TRACE("key " + e.key);
  ASSERT_TRUE(st.hasKey(e.key));
  switch (e.kind) {
    case Entry::Int:
      EXPECT_EQ(st.getInt(e.key, 12345), e.i);
      break;
    case Entry::Float:
      EXPECT_EQ(st.getFloat(e.key, 12345.0f), e.f);
      break;
    case Entry::Text:
      EXPECT_EQ(st.getString(e.key, "default"), e.s);
      break;
  }
}

// Edge values and keys that would break SQL built by pasting text together. Keys must stay
// distinct, because the round trip test compares the number of stored keys with the size of this
// list. The text with a NUL inside is built with an explicit length of 3; from a plain literal it
// would end after "a".
const std::vector<Entry>& entries() {
  static const std::vector<Entry> e = {
      {"first_term_policy", Entry::Int, 1},
      {"zero", Entry::Int, 0},
      {"most", Entry::Int, INT_MAX},
      {"least", Entry::Int, INT_MIN},
      {"sound_volume", Entry::Float, 0, 0.35f},
      {"negative", Entry::Float, 0, -1234.5678f},
      {"tiny", Entry::Float, 0, 1e-30f},
      {"sound_on", Entry::Text, 0, 0, "on"},
      {"empty", Entry::Text, 0, 0, ""},
      {"unicode", Entry::Text, 0, 0, "ma\xc3\xafs \xe2\x98\x83 \xf0\x9f\x8e\x88"},
      {"nul inside", Entry::Text, 0, 0, std::string("a\0b", 3)},
      {"it's", Entry::Text, 0, 0, "quote ' and \" double"},
      {"x'); DROP TABLE settings; --", Entry::Int, 7},
      {"\"; DELETE FROM settings; \"", Entry::Text, 0, 0, "'); DELETE FROM settings; --"},
      {"", Entry::Text, 0, 0, "an empty key is a key"},
  };
  return e;
}

TEST_F(StoreTest, EveryTypeRoundTripsAndIsThereAfterReopening) {
  {
    ph::Store st(file());
    ASSERT_TRUE(st.onDisk());
    // All entries are written before any is checked, so a key such as the DROP TABLE one would be
    // caught if it harmed the entries written before it.
    for (const Entry& e : entries()) write(st, e);
    for (const Entry& e : entries()) expectHolds(st, e);
  }
  ph::log::clearCapture();  // the first open said the file was new; reopening says nothing
  ph::Store again(file());
  for (const Entry& e : entries()) expectHolds(again, e);
  EXPECT_EQ(again.keys().size(), entries().size());
  EXPECT_FALSE(ph::log::contains("store:"));
}

TEST_F(StoreTest, ReadingWithAnotherTypeGivesTheDefault) {
  ph::Store st(file());
  st.setInt("n", 3);
  st.setFloat("f", 2.5f);
  st.setString("s", "7");
  // Nothing is converted between types: the int 3 is not read as 3.0, and further down the text
  // "7" is not read as the int 7.
  EXPECT_EQ(st.getFloat("n", -1), -1);
  EXPECT_EQ(st.getString("n", "d"), "d");
  EXPECT_EQ(st.getInt("f", -1), -1);
  EXPECT_EQ(st.getString("f", "d"), "d");
  EXPECT_EQ(st.getInt("s", -1), -1);
  EXPECT_EQ(st.getFloat("s", -1), -1);
  EXPECT_EQ(st.getInt("absent", 42), 42);
  EXPECT_EQ(st.getString("absent", "fallback"), "fallback");

  // A key written again with another type takes the new type, also after reopening.
  st.setString("n", "now text");
  EXPECT_EQ(st.getInt("n", -1), -1);
  // Opened while st is still open on the same file, so the new type must be visible to a second
  // store without a close in between.
  ph::Store again(file());
  EXPECT_EQ(again.getString("n"), "now text");
  EXPECT_EQ(again.getInt("n", -1), -1);
}

TEST_F(StoreTest, DeletesLastAcrossReopening) {
  {
    ph::Store st(file());
    st.setInt("a", 1);
    st.setInt("b", 2);
    st.setInt("c", 3);
    EXPECT_TRUE(st.deleteKey("b"));
    // Deleting a key that does not exist counts as success; false is kept for a change that could
    // not be saved.
    EXPECT_TRUE(st.deleteKey("never there"));
    EXPECT_FALSE(st.hasKey("b"));
  }
  {
    ph::Store st(file());
    // Compares whole vectors, so the order of keys() matters here as well as its content.
    EXPECT_EQ(st.keys(), (std::vector<std::string>{"a", "c"}));
    EXPECT_TRUE(st.deleteAll());
  }
  ph::Store st(file());
  EXPECT_TRUE(st.keys().empty());
  st.setInt("after", 1);
  EXPECT_EQ(st.getInt("after"), 1);
}

// Damaged files of several kinds: each is moved aside unchanged and the store starts empty.
struct Damage {
  // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
  // and underscores.
  const char* name;
  // Leaves a damaged file at path, with every handle to it closed, since the test reads its bytes
  // right afterwards.
  void (*make)(const std::string& path);
};

// The temporary stream closes at the end of the statement, so the text is on disk before a store
// opens the path. It also truncates, which lets a test overwrite a sound file with it.
void garbage(const std::string& path) { std::ofstream(path) << "this is not a settings file at all, just text"; }

// Leaves the start of the file, with its SQLite header, intact and spoils what follows. Sixty
// values of 1000 bytes make the file at least 60000 bytes long, so the overwritten range, bytes
// 4096 to 16383, lies inside it. The bytes put there are 0xff.
void zeroedPages(const std::string& path) {
  {
    ph::Store st(path);
    for (int i = 0; i < 60; ++i) st.setString("key" + std::to_string(i), std::string(1000, char('a' + i % 26)));
  }
  // A log left here could supply good copies of the pages spoiled below and hide the damage.
  ASSERT_FALSE(fs::exists(path + "-wal"));  // the last close folds the log into the file
  // Opening for both in and out keeps the existing content; out alone would empty the file.
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(4096);
  const std::string junk(3 * 4096, '\xff');
  f.write(junk.data(), std::streamsize(junk.size()));
}

// An SQLite header takes 100 bytes, so a file cut to 50 ends in the middle of it.
void truncatedHeader(const std::string& path) {
  {
    ph::Store st(path);
    st.setInt("k", 1);
  }
  fs::resize_file(path, 50);
}

// A valid SQLite database whose settings table has other columns than the store's: the bytes are
// sound and only the schema is wrong.
void foreignTable(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE settings (name TEXT, data BLOB)", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

// WithParamInterface adds just the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the one from StoreTest.
class DamagedStore : public StoreTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedStore, IsMovedAsideKeptAndReplacedByAnEmptyStore) {
  GetParam().make(file());
  // The bytes are taken before any store opens the file, to compare with the copy moved aside.
  std::ifstream in(file(), std::ios::binary);
  const std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  {
    ph::Store st(file());
    EXPECT_TRUE(st.onDisk());
    EXPECT_TRUE(st.keys().empty());
    EXPECT_TRUE(ph::log::contains("moved to " + file() + ".damaged-1"));
    EXPECT_TRUE(st.setString("sound_on", "off"));
  }
  std::ifstream kept(file() + ".damaged-1", std::ios::binary);
  ASSERT_TRUE(kept.good());
  const std::string keptBytes((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
  // Compares with == inside EXPECT_TRUE so that a failure prints the two sizes instead of the
  // whole binary content.
  EXPECT_TRUE(keptBytes == original) << "the file kept aside differs from the damaged one (" << keptBytes.size()
                                     << " bytes, was " << original.size() << ")";

  ph::log::clearCapture();
  // The damaged copy still lies beside the new file; it must not make the next open report damage
  // again.
  ph::Store again(file());
  EXPECT_EQ(again.getString("sound_on"), "off");
  EXPECT_FALSE(ph::log::contains("damaged"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedStore,
                         ::testing::Values(Damage{"garbage", garbage}, Damage{"zeroedPages", zeroedPages},
                                           Damage{"truncatedHeader", truncatedHeader},
                                           Damage{"foreignTable", foreignTable}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreTest, ASecondDamageIsKeptBesideTheFirst) {
  garbage(file());
  { ph::Store st(file()); }
  // The store above has replaced the first garbage with a fresh file and closed it; this spoils
  // that one. The second copy must take the next free number, not overwrite .damaged-1.
  garbage(file());
  { ph::Store st(file()); }
  EXPECT_TRUE(fs::exists(file() + ".damaged-1"));
  EXPECT_TRUE(fs::exists(file() + ".damaged-2"));
}

TEST_F(StoreTest, AFileHeldByAnotherCopyOfTheGameIsSharedNotMovedAside) {
  ph::Store first(file());
  ASSERT_TRUE(first.setString("sound_on", "off"));
  {
    ph::Store second(file());
    EXPECT_EQ(second.getString("sound_on"), "off");
    EXPECT_TRUE(second.setInt("IsFirstTime", 1));
  }
  EXPECT_TRUE(first.setString("music_on", "off"));

  // A writer that keeps the file locked: reads still work; a write gives up after its wait, says
  // so and holds for this run; the file is never taken for damaged.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
  // The exclusive transaction holds the write lock until the COMMIT below. Its DELETE matches no
  // row, so the commit changes no setting.
  ASSERT_EQ(
      sqlite3_exec(other, "BEGIN EXCLUSIVE; DELETE FROM settings WHERE key = 'nothing'", nullptr, nullptr, nullptr),
      SQLITE_OK);
  // Opened while the lock is held, so opening must succeed without being able to write.
  ph::Store blocked(file());
  EXPECT_TRUE(blocked.onDisk());
  EXPECT_EQ(blocked.getString("music_on"), "off");
  EXPECT_FALSE(blocked.setString("sound_on", "on"));
  EXPECT_TRUE(ph::log::contains("store: could not save \"sound_on\""));
  EXPECT_EQ(blocked.getString("sound_on"), "on");
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // With the lock gone the same store can save again. Only this key is written: the earlier
  // refused value of sound_on is not sent along with it, as the reopened store shows.
  EXPECT_TRUE(blocked.setString("vibration_on", "on"));
  EXPECT_FALSE(fs::exists(file() + ".damaged-1"));

  ph::Store again(file());
  EXPECT_EQ(again.getString("sound_on"), "off");  // the write that failed is not there
  EXPECT_EQ(again.getString("vibration_on"), "on");
  EXPECT_EQ(again.getInt("IsFirstTime"), 1);
}

TEST_F(StoreTest, AnUnusablePathFallsBackToMemoryAndSaysSo) {
  // A plain file stands where the path needs a folder, so the folder cannot be created, not even
  // by root.
  garbage((dir.path / "a_file").string());
  ph::Store st((dir.path / "a_file" / "settings.db").string());
  EXPECT_FALSE(st.onDisk());
  EXPECT_TRUE(ph::log::contains("settings are kept only until the game ends"));
  EXPECT_TRUE(st.setInt("k", 4));
  EXPECT_EQ(st.getInt("k"), 4);
}

TEST_F(StoreTest, TheFolderOfANewFileIsMade) {
  const std::string nested = (dir.path / "a" / "b" / "settings.db").string();
  {
    ph::Store st(nested);
    st.setInt("k", 9);
  }
  ph::Store st(nested);
  EXPECT_EQ(st.getInt("k"), 9);
}

// Supplies the context dumpState asks for. The settings are plain values, so an empty object path
// is enough.
struct Dumper : ph::WriteContext {
  std::string pathOf(const ph::SceneObject&) const override { return {}; }
};

TEST_F(StoreTest, TheDumpListsEveryKeyWithItsValue) {
  ph::Store st(file());
  st.setString("sound_on", "on");
  st.setInt("first_term_policy", 1);
  // 0.5 is exact in both float and double, so it equals the parsed JSON number; a value like 0.35f
  // would not.
  st.setFloat("music_volume", 0.5f);
  ph::Json root;
  st.dumpState(root, Dumper{});
  EXPECT_EQ(root["store"], ph::Json::parse(R"({"sound_on": "on", "first_term_policy": 1, "music_volume": 0.5})"));
}

TEST_F(StoreTest, TheGameCallsReachTheEnginesStore) {
  {
    ph::Engine engine;
    EXPECT_EQ(ph::store::getString("sound_on", "none"), "none");  // no store yet: the default
    EXPECT_FALSE(ph::store::setString("sound_on", "off"));
    ph::Store::install(engine, file());
    EXPECT_TRUE(ph::store::setString("sound_on", "off"));
    EXPECT_TRUE(ph::store::setInt("IsFirstTime", 1));
    EXPECT_TRUE(ph::store::hasKey("IsFirstTime"));
    EXPECT_TRUE(ph::store::deleteKey("IsFirstTime"));
    EXPECT_FALSE(ph::store::hasKey("IsFirstTime"));
  }
  // The engine is gone by now, so "off" can only come from the file.
  ph::Store st(file());
  EXPECT_EQ(st.getString("sound_on"), "off");
}

// A settings file that is not there yet: the game starts with defaults and the log says so, once.

TEST(StoreMissingFile, StartsWithDefaultsAndSaysSoOnlyTheFirstTime) {
  ph::test::ScratchDir dir;
  const std::string path = (dir.path / "settings.db").string();
  ph::log::clearCapture();
  {
    ph::Store st(path);
    EXPECT_TRUE(st.onDisk());
    EXPECT_EQ(st.getInt("volume", 7), 7);
    EXPECT_TRUE(ph::log::contains("no settings file at"));
    EXPECT_TRUE(ph::log::contains("the game starts with defaults"));
    for (const ph::log::Line& l : ph::log::captured()) EXPECT_EQ(l.level, ph::log::Level::Info) << l.text;
    // Differs from the default of 7 used in both reads, so getting 3 after reopening proves it was
    // saved.
    st.setInt("volume", 3);
  }
  ph::log::clearCapture();
  ph::Store again(path);
  EXPECT_EQ(again.getInt("volume", 7), 3);
  EXPECT_FALSE(ph::log::contains("store:"));
}


// A sound settings file the user cannot write (it, or its folder, is read-only): every saved value
// is read, changes are refused with a logged error, and nothing is moved aside or lost. As root
// every path is writable, so the tests tell the store which paths to take as read-only; where the
// tests run as another user, a real read-only folder is tried as well.
class ReadOnlyStore : public ::testing::Test {
 protected:
  // The local store closes when SetUp ends, so the file is complete before a test makes it
  // unwritable.
  void SetUp() override {
    ph::log::clearCapture();
    ph::Store st(file());
    ASSERT_TRUE(st.setString("music_on", "off"));
    ASSERT_TRUE(st.setString("sound_on", "on"));
    ASSERT_TRUE(st.setInt("level", 3));
    ASSERT_TRUE(st.setFloat("volume", 0.25f));
  }
  // The check stays set beyond the stores that consult it, so it is cleared here for the tests
  // that follow.
  void TearDown() override { ph::store::setWritableCheck(nullptr); }

  std::string file() const { return (dir.path / "settings.db").string(); }
  std::vector<std::string> folderContents() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path)) names.push_back(e.path().filename().string());
    // directory_iterator gives no fixed order; sorting makes two listings comparable.
    std::sort(names.begin(), names.end());
    return names;
  }

  // Opened while the store takes the file or its folder as unwritable: what it reads and what a
  // write does, and that all is still there afterwards.
  void expectReadButNotChanged() {
    // Listed before the store opens, so any log, new file or .damaged copy left after it closes
    // shows as a difference.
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
    // Lifts the simulated refusal only. In ARealReadOnlyFolderToo the folder is still unwritable
    // at this point, and the values must be readable all the same.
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
  // The rounds share one folder: each must leave the file as SetUp wrote it, or the next one
  // fails.
  for (const Case& c : {Case{"the file", false, true}, Case{"the folder", true, false}, Case{"both", false, false}}) {
    SCOPED_TRACE(std::string("read-only: ") + c.name);
    ph::log::clearCapture();
    const std::string f = file(), folder = dir.path.string();
    // Captures c, f and folder by reference, so it must not outlive this round;
    // expectReadButNotChanged clears it before returning. Paths are matched as exact strings.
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
  // The writer stays open past this point on purpose: closing it would fold the log into the file,
  // and the reader would no longer need the log.
  ph::store::setWritableCheck([](const std::string&) { return false; });
  ph::Store reader(file());
  EXPECT_EQ(reader.getString("music_on"), "on");
  EXPECT_EQ(reader.getInt("level"), 3);
  EXPECT_FALSE(reader.setString("music_on", "off"));
}

TEST_F(ReadOnlyStore, ARealReadOnlyFolderToo) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes anywhere; the simulated cases cover this";
  ::chmod(dir.path.c_str(), 0555);
  // Mode 0555 stops files being created, renamed or removed in the folder, while the settings file
  // keeps its own mode. The 0755 afterwards lets the folder be emptied again.
  expectReadButNotChanged();
  ::chmod(dir.path.c_str(), 0755);
}

}  // namespace
}  // namespace ph::test
