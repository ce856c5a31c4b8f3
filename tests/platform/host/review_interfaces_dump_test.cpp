// The state dump's sections keep their documented form even where no service fills them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/dump.h"
#include "platform/host/runtime.h"

namespace ph {
namespace {
namespace fs = std::filesystem;

// Writes a content folder with one scene holding one bare object, starts a runtime on it, advances
// a single frame and compares the dumped state with fixed values. The content and the preferences
// file share one temporary folder, named by process id and removed at the end.
TEST(ReviewInterfacesDump, SectionsHaveTheirFormWithoutAnAdService) {
  const fs::path dir = fs::temp_directory_path() / ("playhouse-review-dump-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "scenes");
  std::ofstream(dir / "scenes.json") << R"({"scenes": ["room"]})";
  std::ofstream(dir / "scenes/room.json") << R"({"name": "room", "objects": [{"name": "a"}]})";
  RuntimeOptions options;
  options.contentDir = dir.string();
  options.prefsFile = (dir / "prefs.db").string();
  {
    // The enclosing block ends the runtime before the folder holding its content and prefs.db is
    // removed.
    Runtime rt(options, {});
    ASSERT_EQ(rt.error(), "");
    ASSERT_EQ(rt.start("room"), "");
    rt.engine().frame(1.0f / 60.0f);
    const Json d = dumpState(rt.engine());
    EXPECT_EQ(d["ads"], Json::parse(R"({"banner": "none", "events": []})"));
    ASSERT_TRUE(d["audio"].is_object());
    EXPECT_TRUE(d["audio"]["played"].is_array());
    EXPECT_EQ(d["audio"]["masterVolume"], 1);
    EXPECT_EQ(d["audio"]["masterPause"], false);
    EXPECT_TRUE(d["store"].is_object());
    EXPECT_TRUE(d["statics"].is_object());
    EXPECT_EQ(d["scene"], Json::parse(R"({"index": 0, "name": "room"})"));
    // The size is asserted because the next line indexes element 0.
    ASSERT_EQ(d["objects"].size(), 1u);
    const Json& o = d["objects"][0];
    EXPECT_EQ(o["path"], "/a");
    // The scene file gives the object only a name, so tag, layer and scale show the defaults.
    EXPECT_EQ(o["tag"], "Untagged");
    EXPECT_EQ(o["layer"], "Default");
    EXPECT_EQ(o["scale"], Json::parse("[1, 1, 1]"));
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace ph
