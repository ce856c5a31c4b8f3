// The runtime: services in frame order, and content errors met while running are counted.
#include "platform/host/runtime.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/anim/anim.h"
#include "platform/audio/audio.h"
#include "platform/core/dump.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/store/store.h"
#include "platform/core/screen.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"

namespace ph::test {
namespace {
namespace fs = std::filesystem;

// Checks how a runtime is put together from its options and how it reports bad content. The
// fixture writes a small content folder and points the options at it; each test then adjusts the
// options or files before constructing its own Runtime, since the constructor already reads the
// build list. Tests of the service order walk the engine's systems, while the error tests start or
// load scenes and read the returned text and the error count. A separate test outside the fixture
// dumps the state after one frame.
class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One folder per test and process: ctest runs tests side by side.
    dir = fs::temp_directory_path() / ("playhouse-runtime-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A process id can come round again, so a folder left by an earlier run is cleared before the
    // new files go in.
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    // All three names are in the build list, but only two get a file: "missing" is there to fail
    // on its absent file.
    std::ofstream(dir / "scenes.json") << R"({"scenes": ["good", "broken", "missing"]})";
    std::ofstream(dir / "scenes/good.json") << R"({"name": "good", "objects": [{"name": "a"}]})";
    // The numeric layer sets this object apart from the one in good.json; the content error test
    // relies on this scene failing to load.
    std::ofstream(dir / "scenes/broken.json") << R"({"name": "broken", "objects": [{"name": "b", "layer": 3}]})";
    options.contentDir = dir.string();
    options.prefsFile = (dir / "prefs.db").string();
  }
  // Runtimes are locals of the test bodies, so they are gone before the folder is removed.
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
  RuntimeOptions options;
};

// The engine's services by the names of their parts of the frame, in the order they run.
std::vector<std::string> serviceOrder(const Engine& engine) {
  std::vector<std::string> order;
  // The first matching cast names the service. A system of another type adds nothing, so the lists
  // compared below show the relative order of these eight kinds and not the engine's full list.
  for (const auto& s : engine.systems()) {
    const System* p = s.get();
    if (dynamic_cast<const Input*>(p))
      order.push_back("input");
    else if (dynamic_cast<const UiSystem*>(p))
      order.push_back("ui");
    else if (dynamic_cast<const PhysicsWorld*>(p))
      order.push_back("physics");
    else if (dynamic_cast<const Tweens*>(p))
      order.push_back("tweens");
    else if (dynamic_cast<const Animator*>(p))
      order.push_back("animation");
    else if (dynamic_cast<const RenderSystem*>(p))
      order.push_back("particles");
    else if (dynamic_cast<const Audio*>(p))
      order.push_back("audio");
    else if (dynamic_cast<const Store*>(p))
      order.push_back("store");
  }
  return order;
}

TEST_F(RuntimeTest, AddsTheServicesInFrameOrder) {
  Runtime rt(options, {});
  ASSERT_EQ(rt.error(), "");
  EXPECT_EQ(serviceOrder(rt.engine()),
            (std::vector<std::string>{"input", "ui", "physics", "tweens", "animation", "particles", "audio", "store"}));
  // The current service is reached through a static call, so these checks need rt to be still
  // alive.
  EXPECT_EQ(Store::current()->path(), options.prefsFile);
  EXPECT_STREQ(Audio::current()->backendName(), "silent");
}

TEST_F(RuntimeTest, SmallerServiceSetsKeepTheFrameOrder) {
  // Play leaves out ui, particles and store, yet the remaining five keep the relative order of the
  // full set. None must give an empty list, with the runtime still free of errors.
  const struct {
    ServiceSet set;
    std::vector<std::string> services;
  } cases[] = {
      {ServiceSet::Play, {"input", "physics", "tweens", "animation", "audio"}},
      {ServiceSet::None, {}},
  };
  for (const auto& c : cases) {
    options.services = c.set;
    // Declared inside the loop, so one runtime is destroyed before the next is built and their
    // services never overlap.
    Runtime rt(options, {});
    EXPECT_EQ(rt.error(), "");
    EXPECT_EQ(serviceOrder(rt.engine()), c.services);
  }
}

TEST_F(RuntimeTest, NetworkReachabilityFollowsTheOption) {
  // Going from false to true shows that a later runtime replaces the value its predecessor set.
  for (bool online : {false, true}) {
    options.online = online;
    Runtime rt(options, {});
    EXPECT_EQ(screen::networkReachable(), online);
  }
}

TEST_F(RuntimeTest, ContentErrorsWhileRunningAreCountedAndTheSceneStays) {
  Runtime rt(options, {});
  ASSERT_EQ(rt.start("good"), "");
  // The load is accepted even though the file is bad; the failure is counted by the time the next
  // frame has run, which is why the count is read after frame().
  ASSERT_TRUE(rt.engine().loadScene("broken"));  // in the build list; its file fails to build
  rt.engine().frame(1.0f / 60.0f);
  EXPECT_EQ(rt.contentErrors(), 1);
  EXPECT_EQ(rt.engine().currentScene().name, "good");
  EXPECT_NE(rt.engine().find("a"), nullptr);
  // A failed start returns its message to the caller and also adds to the same count: one from the
  // broken load plus one here gives 2.
  EXPECT_EQ(rt.start("missing"), "scenes/missing.json: the scene has no file");
  EXPECT_EQ(rt.contentErrors(), 2);
}

TEST_F(RuntimeTest, BrokenBuildListIsTheRuntimesError) {
  // A string stands where the list belongs. The temporary stream closes at the end of this
  // statement, so the text is on disk before the constructor reads it.
  std::ofstream(dir / "scenes.json") << R"({"scenes": "good"})";
  Runtime rt(options, {});
  EXPECT_EQ(rt.error(), "scenes.json: expected {\"scenes\": [NAME, ...]}");
}

// The state dump's sections keep their documented form even where no service fills them.

TEST(RuntimeDump, SectionsHaveTheirFormBeforeAnyAdvert) {
  // A plain TEST gets no fixture, so it makes and removes its own folder, with a prefix that
  // differs from the fixture's.
  const fs::path dir = fs::temp_directory_path() / ("playhouse-runtime-dump-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "scenes");
  std::ofstream(dir / "scenes.json") << R"({"scenes": ["room"]})";
  std::ofstream(dir / "scenes/room.json") << R"({"name": "room", "objects": [{"name": "a"}]})";
  RuntimeOptions options;
  options.contentDir = dir.string();
  options.prefsFile = (dir / "prefs.db").string();
  {
    // The runtime lives in its own block so that it is destroyed before the folder is removed
    // below.
    Runtime rt(options, {});
    ASSERT_EQ(rt.error(), "");
    ASSERT_EQ(rt.start("room"), "");
    rt.engine().frame(1.0f / 60.0f);
    const Json d = dumpState(rt.engine());
    // The runtime's ad service writes the section; with nothing asked for it keeps the plain form.
    EXPECT_EQ(d["ads"]["banner"], "none");
    EXPECT_EQ(d["ads"]["events"], Json::array());
    ASSERT_TRUE(d["audio"].is_object());
    EXPECT_TRUE(d["audio"]["played"].is_array());
    EXPECT_EQ(d["audio"]["masterVolume"], 1);
    EXPECT_EQ(d["audio"]["masterPause"], false);
    EXPECT_TRUE(d["store"].is_object());
    EXPECT_TRUE(d["statics"].is_object());
    // Index 0 matches the place of "room" in the build list, where it is the sole entry.
    EXPECT_EQ(d["scene"], Json::parse(R"({"index": 0, "name": "room"})"));
    ASSERT_EQ(d["objects"].size(), 1u);
    const Json& o = d["objects"][0];
    EXPECT_EQ(o["path"], "/a");
    EXPECT_EQ(o["tag"], "Untagged");
    EXPECT_EQ(o["layer"], "Default");
    EXPECT_EQ(o["scale"], Json::parse("[1, 1, 1]"));
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace ph::test
