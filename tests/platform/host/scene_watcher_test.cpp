// `playhouse play --watch`: the watcher is driven by hand, one look at the files at a time.
#include "platform/host/scene_watcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "platform/core/core.h"
#include "platform/core/loader.h"
#include "platform/core/log.h"
#include "platform/render/render.h"
#include "support/scratch_dir.h"

namespace ph::test {
namespace {

// Edits content files under a running scene and checks what the watcher notices, what a reload
// changes and what it logs. The fixture writes the files, starts the scene, runs one frame and
// only then makes the watcher on that runtime. Each test follows the same path: write a file,
// poll() to see whether a watched file changed, then reload() to build the scene again. Results
// are read from the live scene by path and from the captured log, which is shared state and is
// cleared where older lines could match.
constexpr const char* kScene = R"({"name": "room", "objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera", "orthographicSize": 5}]},
  {"template": "box", "name": "box", "position": [1, 0, 0]}]})";

class SceneWatcherTest : public ::testing::Test {
 protected:
  SceneWatcherTest() {
    write("scenes.json", R"({"scenes": ["room"]})");
    write("scenes/room.json", kScene);
    write("templates/box.json", R"({"name": "box", "children": [{"template": "lid"}]})");
    write("templates/lid.json", R"({"name": "lid"})");
    write("templates/unused.json", R"({"name": "unused"})");
    write("sounds.json", "{}");
    RuntimeOptions o;
    o.contentDir = dir.path.string();
    // The scene is only looked up by path and never drawn or simulated, so no services are
    // installed.
    o.services = ServiceSet::None;
    rt = std::make_unique<Runtime>(o, nullptr);
    // Lines captured before this point would otherwise satisfy a later logged() check.
    log::clearCapture();
    EXPECT_EQ(rt->start("room"), "");
    rt->engine().frame(1.0f / 60.0f);
    watcher = std::make_unique<SceneWatcher>(*rt, 0);
  }
  // Parent folders are made on demand, so a test can add the first file of clips/. The stream
  // closes within the statement, so the file is complete before the next poll.
  void write(const std::string& file, const std::string& text) {
    std::filesystem::create_directories((dir.path / file).parent_path());
    std::ofstream(dir.path / file) << text;
  }
  // The level must match exactly, while the text may sit anywhere in the line.
  static bool logged(log::Level level, const std::string& text) {
    return std::any_of(log::captured().begin(), log::captured().end(),
                       [&](const log::Line& l) { return l.level == level && l.text.find(text) != std::string::npos; });
  }

  // Members are destroyed in reverse order: the watcher, which was given *rt, goes first, then the
  // runtime, then the folder they read.
  ScratchDir dir;
  std::unique_ptr<Runtime> rt;
  std::unique_ptr<SceneWatcher> watcher;
};

TEST_F(SceneWatcherTest, WatchesTheSceneItsTemplatesTheClipsAndTheSounds) {
  // Written after the watcher was made and still listed, so files() reflects the folder as it is
  // now. The lid is listed because box.json names it; templates/unused.json is left out because
  // nothing in the scene does.
  write("clips/wave.json", R"({"name": "wave", "length": 1, "tracks": []})");
  std::vector<std::string> names;
  for (const auto& f : watcher->files()) names.push_back(std::filesystem::relative(f, dir.path).string());
  EXPECT_EQ(names, (std::vector<std::string>{"scenes/room.json", "templates/box.json", "templates/lid.json",
                                             "clips/wave.json", "sounds.json"}));
}

TEST_F(SceneWatcherTest, AChangedFileReloadsTheSceneAndTheCameraStays) {
  EXPECT_FALSE(watcher->poll());  // the first look records
  EXPECT_FALSE(watcher->poll());
  write("templates/unused.json", R"({"name": "still unused"})");
  EXPECT_FALSE(watcher->poll());  // not one of the scene's files

  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  // Both values differ from the scene file's (0, 0, -10) and 5, so finding them after the reload
  // proves they were carried over and not read again.
  cam->transform().setPosition({3, 1, -10});
  cam->orthographicSize = 4;
  // A template two steps down changes: the scene is built again from the new file.
  write("templates/lid.json", R"({"name": "lid", "children": [{"name": "knob"}]})");
  ASSERT_TRUE(watcher->poll());
  ASSERT_TRUE(watcher->reload());
  EXPECT_NE(findByPath("/box/lid/knob"), nullptr);
  // The reload builds the scene again, so the camera is looked up afresh and the earlier pointer
  // is not used.
  cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->transform().position(), glm::vec3(3, 1, -10));
  EXPECT_EQ(cam->orthographicSize, 4);
  EXPECT_TRUE(logged(log::Level::Info, "Watch: room reloaded"));

  write("sounds.json", R"({"pop": {"tone": 440, "duration": 0.1}})");
  EXPECT_TRUE(watcher->poll());
  write("clips/new.json", R"({"name": "new", "length": 1, "tracks": []})");
  EXPECT_TRUE(watcher->poll());  // a file that appears counts
}

TEST_F(SceneWatcherTest, ProblemsGoToTheLogAndABrokenSceneLeavesTheRunningOne) {
  (void)watcher->poll();
  // This is well-formed JSON that fails as a scene, so the change is seen by poll() and refused by
  // reload().
  write("scenes/room.json", R"({"name": "room", "objects": [{"name": "box", "layer": 3}]})");
  ASSERT_TRUE(watcher->poll());
  EXPECT_FALSE(watcher->reload());
  EXPECT_TRUE(logged(log::Level::Error, "Watch: room did not load"));
  EXPECT_TRUE(logged(log::Level::Warning, "Watch: scenes/room.json"));
  // The box in the broken file has no template and hence no lid; finding one shows that the old
  // objects are still there.
  EXPECT_NE(findByPath("/box/lid"), nullptr);  // the scene on screen stays

  // A scene that loads with a scene-data problem loads, and the problem is logged.
  log::clearCapture();
  // The button's onClick names "nowhere", which resolves to nothing. That counts as one problem,
  // unlike the bad layer above, which stops the load.
  write("scenes/room.json", R"({"name": "room", "objects": [{"name": "ui", "components": [{"type": "Canvas"}],
    "children": [{"name": "b", "components": [{"type": "Button", "onClick": ["nowhere"]}]}]}]})");
  ASSERT_TRUE(watcher->poll());
  EXPECT_TRUE(watcher->reload());
  // This path exists only in the new file, so it proves the swap took place.
  EXPECT_NE(findByPath("/ui/b"), nullptr);
  EXPECT_TRUE(logged(log::Level::Warning, "Button.onClick"));
  EXPECT_TRUE(logged(log::Level::Info, "reloaded with 1 problem(s)"));
}

}  // namespace
}  // namespace ph::test
