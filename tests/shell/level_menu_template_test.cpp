// The level menu template in rooms, played headless through the input model: fixture rooms on a
// small build list of their own (fixtures/rooms, beside the shipped templates, sounds and screens)
// for the popup, the switches, the volume levels, the signs and the back key; then every shipped
// play room for its place in the ring of the house.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "audio/sound_controller.h"
#include "game/game.h"
#include "platform/audio/audio.h"
#include "platform/core/dump.h"
#include "platform/core/log.h"
#include "platform/host/headless.h"
#include "platform/store/store.h"
#include "platform/ui/ui.h"
#include "shell/shell.h"
#include "shell/shell_services.h"
#include "support/scratch_dir.h"

namespace playhouse::test {
namespace {

namespace fs = std::filesystem;

// The template's buttons, in pixels of the 1920x1080 screen.
constexpr glm::vec2 kSettings{130, 950};
constexpr glm::vec2 kMusic{570, 580};
constexpr glm::vec2 kSound{830, 580};
constexpr glm::vec2 kMusicLevel{1090, 580};
constexpr glm::vec2 kSoundLevel{1350, 580};
constexpr glm::vec2 kClose{1090, 360};
// The fixture rooms hang their signs at x = -3 and 3, y = 3.7 (camera at 0, 108 px a unit).
constexpr glm::vec2 kPrevSign{636, 940};
// The middle of the screen is (960, 540), so x = 960 + 3 * 108 = 1284 and y = 540 + 3.7 * 108 =
// 939.6, rounded to 940. Pixel y therefore counts upwards.
constexpr glm::vec2 kNextSign{1284, 940};

// Build indices of fixtures/rooms/scenes.json.
constexpr int kRoomA = 3, kRoomB = 4, kRoomC = 5, kRoomToCome = 6;

// An object by its path from a root, active or not.
ph::SceneObject* at(ph::Engine& engine, const std::string& path) {
  // Takes one name per round. For "level_menu/next" the first slash is at 10, giving "level_menu";
  // from becomes 11, the rest gives "next", and from = 16 passes the length 15 and ends the loop.
  std::size_t from = 0;
  ph::Transform* t = nullptr;
  while (from <= path.size()) {
    // find returns npos after the last slash; min turns that into the end of the path.
    const std::size_t to = std::min(path.find('/', from), path.size());
    const std::string name = path.substr(from, to - from);
    ph::Transform* found = nullptr;
    // The search starts among the scene's roots and goes on among the children of the last match.
    // Of siblings sharing a name, the first one wins.
    for (ph::Transform* c : t ? t->children() : engine.roots())
      if (c->object().name() == name) {
        found = c;
        break;
      }
    if (!found) return nullptr;
    t = found;
    from = to + 1;
  }
  return t ? &t->object() : nullptr;
}

// Runs a whole Runtime on a content directory and drives it with touch scripts. A test calls
// start() first, because tap(), wait() and engine() work on the player and runtime made there. The
// preferences file belongs to the fixture, not to the runtime, so a second start() in one test
// sees what the first one stored.
class Room : public ::testing::Test {
 protected:
  // The fixture rooms beside the shipped screens, templates, sounds, clips and pictures.
  static void makeContent(const fs::path& dir) {
    const fs::path shipped = PH_CONTENT_DIR;
    const fs::path fixture = fs::path(PH_TEST_DIR) / "shell/fixtures/rooms";
    fs::create_directories(dir / "scenes");
    fs::copy_file(fixture / "scenes.json", dir / "scenes.json");
    // The fixture's scenes are copied while the shipped ones are linked, so the shipped screens,
    // templates and sounds under test are the current ones. copy_file and create_symlink both fail
    // on an existing target, which is why start() calls this only while scenes.json is absent.
    for (const auto& f : fs::directory_iterator(fixture / "scenes"))
      fs::copy_file(f.path(), dir / "scenes" / f.path().filename());
    for (const char* s : {"first_screen.json", "loading.json", "main_menu.json"})
      fs::create_symlink(shipped / "scenes" / s, dir / "scenes" / s);
    // Entries the shipped content lacks are skipped, as create_symlink would otherwise leave a
    // link that points nowhere.
    for (const char* s : {"templates", "clips", "pictures", "sounds.json", "project.json"})
      if (fs::exists(shipped / s)) fs::create_symlink(shipped / s, dir / s);
  }

  void start(const std::string& scene, const std::string& contentDir = "") {
    // The previous run is torn down before a new one is built, so two runtimes never hold the same
    // preferences file at once.
    stop();
    // Clearing the log makes errors() and the log checks speak for this run alone.
    ph::log::clearCapture();
    if (contentDir.empty() && !fs::exists(content.path / "scenes.json")) makeContent(content.path);
    options.runtime.contentDir = contentDir.empty() ? content.path.string() : contentDir;
    // The same file on each start within a test; this is what carries volumes and switches over to
    // the next run.
    options.runtime.prefsFile = prefs.file("prefs.db");
    runtime = std::make_unique<ph::Runtime>(options.runtime, ph::registerGameClasses);
    ASSERT_EQ(runtime->error(), "");
    ASSERT_EQ(runtime->start(scene), "");
    player = std::make_unique<ph::ScriptPlayer>(*runtime, options);
  }
  void stop() {
    // The player was built on a reference to the runtime, so it has to go first.
    player.reset();
    runtime.reset();
  }
  void play(const std::string& text) {
    ph::TouchScript s;
    ASSERT_EQ(ph::parseTouchScript(text, "room.touch", s), "");
    ASSERT_EQ(player->play(s), "");
  }
  // Script coordinates are whole pixels: kSettings becomes the line "tap 130 950".
  void tap(glm::vec2 p) { play("tap " + std::to_string(int(p.x)) + " " + std::to_string(int(p.y)) + "\n"); }
  void wait(double s) { play("wait " + std::to_string(s) + "\n"); }
  ph::Engine& engine() { return runtime->engine(); }
  int scene() { return engine().currentScene().index; }
  // Runs frames until the scene is `index`, at most `seconds`; records every scene passed.
  bool reach(int index, double seconds) {
    // Counts 60 frames to a second, so 8 seconds is a limit of 480 frames.
    for (int i = 0; i < int(seconds * 60); ++i) {
      player->frames(1);
      // A scene is added only when it differs from the last one, which turns hundreds of frames
      // into a short route such as 3, 1, 5. It is added before the target check, so the target is
      // in the route as well.
      if (passed.empty() || passed.back() != scene()) passed.push_back(scene());
      if (scene() == index) return true;
    }
    return false;
  }
  template <class T>
  T* component(const std::string& path) {
    ph::SceneObject* o = at(engine(), path);
    // Gives null both for a missing object and for a missing component; tests that dereference the
    // result rely on the scene having both.
    return o ? o->getComponent<T>() : nullptr;
  }
  ph::AudioSource* source(const std::string& path) { return component<ph::AudioSource>(path); }
  // The voice of `clip` that is sounding or held, from the dump's audio section.
  struct Voice {
    bool found = false, paused = false;
  };
  Voice voice(const std::string& clip) {
    const ph::Json dump = ph::dumpState(engine());
    // The first entry with this clip decides. A dump entry without a "paused" key counts as
    // sounding.
    for (const auto& v : dump["audio"]["playing"])
      if (v["clip"] == clip) return {true, v.value("paused", false)};
    return {};
  }
  int errors() {
    int n = 0;
    for (const auto& l : ph::log::captured()) n += l.level == ph::log::Level::Error;
    return n;
  }

  // Members are destroyed in reverse order, so the player goes before the runtime, and the runtime
  // before the directories whose files it uses. Keep the scratch directories first.
  ph::test::ScratchDir content, prefs;
  ph::RunOptions options;
  std::unique_ptr<ph::Runtime> runtime;
  std::unique_ptr<ph::ScriptPlayer> player;
  std::vector<int> passed;
};

// Ends in a slash so that the name of a part can be added directly.
const std::string kPanel = "level_menu/settings/popup/panel/";

TEST_F(Room, TheSettingsPopupHoldsTheRoomWhileTheMusicPlaysOnAndClosingResumes) {
  start("room_a");
  wait(0.5);
  ASSERT_TRUE(voice("tv_tune").found) << "the room's loop sounds";
  tap(kSettings);
  wait(0.5);
  EXPECT_EQ(engine().time().timeScale, 0.0f);
  EXPECT_TRUE(Game_level_menu_controller::check_pause_is_true);
  EXPECT_TRUE(voice("tv_tune").paused) << "the room's sounds wait";
  const Voice music = voice("music_loop");
  EXPECT_TRUE(music.found && !music.paused) << "the music plays on";
  // With a time scale of 0, game time must not move at all, so the check after the wait compares
  // for exact equality.
  const double frozen = engine().time().time;
  wait(1);
  EXPECT_EQ(engine().time().time, frozen);

  tap(kClose);
  // Leaves the popup time to finish closing; the check that it is inactive depends on this wait.
  wait(0.6);
  EXPECT_EQ(engine().time().timeScale, 1.0f);
  EXPECT_GT(engine().time().time, frozen);
  EXPECT_FALSE(Game_level_menu_controller::check_pause_is_true);
  EXPECT_FALSE(voice("tv_tune").paused);
  EXPECT_FALSE(at(engine(), "level_menu/settings/popup")->activeSelf());
  EXPECT_EQ(errors(), 0);
}

TEST_F(Room, ThePopupsSwitchesTurnTheMusicAndTheSoundsOffAndOnAndShowIt) {
  start("room_a");
  wait(0.5);
  tap(kSettings);
  wait(0.5);
  auto* musicIcon = component<ph::Image>(kPanel + "music/icon");
  auto* soundIcon = component<ph::Image>(kPanel + "sound/icon");
  ASSERT_TRUE(musicIcon && soundIcon);
  // The keeper is reached through its static instance, and the next check proves that this
  // instance holds the icon of the popup in this very scene.
  sound_controller* sc = sound_controller::instance.get();
  ASSERT_TRUE(sc);
  EXPECT_EQ(sc->musicssp.get(), musicIcon) << "the popup handed the room's sound keeper its icons";
  EXPECT_EQ(soundIcon->picture.emoji, sc->soundon.emoji);

  tap(kMusic);
  EXPECT_EQ(ph::store::getString("music_on"), "off");
  // The music switch works on the music source's own volume, whereas the sound switch shows up in
  // the master volume below.
  EXPECT_EQ(source("BgSound")->volume, 0.0f);
  EXPECT_TRUE(voice("music_loop").found) << "music off keeps it running, silent";
  EXPECT_EQ(musicIcon->picture.kind, sc->musicoff.kind);

  tap(kSound);
  EXPECT_EQ(ph::store::getString("sound_on"), "off");
  EXPECT_EQ(soundIcon->picture.emoji, sc->soundoff.emoji);
  tap(kClose);
  // The master volume is read only after closing, once the popup no longer holds the room's
  // sounds.
  wait(0.5);
  EXPECT_EQ(ph::audio::masterVolume(), 0.0f) << "every sound but the music and the click falls silent";

  // The buttons start each launch at "turn off": the second tap turns back on.
  tap(kSettings);
  wait(0.5);
  tap(kSound);
  tap(kMusic);
  EXPECT_EQ(ph::store::getString("sound_on"), "on");
  EXPECT_EQ(ph::store::getString("music_on"), "on");
  EXPECT_EQ(ph::audio::masterVolume(), 1.0f);
  EXPECT_EQ(source("BgSound")->volume, 1.0f);
  EXPECT_EQ(soundIcon->picture.emoji, sc->soundon.emoji);
  EXPECT_EQ(errors(), 0);
}

TEST_F(Room, AVolumeLevelIsStoredWhenChangedAndASecondRunWithTheSameSettingsReadsItBack) {
  start("room_a");
  wait(0.5);
  tap(kSettings);
  wait(0.5);
  tap(kSoundLevel);  // from full (nothing stored) round to the quietest
  // The levels go round 0.3, 0.6, 1.0. From full, the first tap gives 0.3 and the second 0.6.
  tap(kMusicLevel);
  tap(kMusicLevel);
  EXPECT_FLOAT_EQ(ph::store::getFloat("sound_volume"), 0.3f);
  EXPECT_FLOAT_EQ(ph::store::getFloat("music_volume"), 0.6f);
  EXPECT_FLOAT_EQ(source("sound_manager/effect_source")->volume, 0.3f);
  EXPECT_FLOAT_EQ(source("sound_manager/loop_source")->volume, 0.3f);
  EXPECT_FLOAT_EQ(source("BgSound")->volume, 0.6f) << "the music switch keeps the chosen level";
  // The bars show the level: one at 0.3, and two at 0.6 as checked after the restart.
  EXPECT_TRUE(at(engine(), kPanel + "sound_level/bar0")->activeSelf());
  EXPECT_FALSE(at(engine(), kPanel + "sound_level/bar1")->activeSelf());
  tap(kClose);
  // Ends the first run entirely, so the values read below can only have come through prefs.db.
  stop();

  start("room_a");
  wait(0.5);
  EXPECT_FLOAT_EQ(source("sound_manager/effect_source")->volume, 0.3f);
  EXPECT_FLOAT_EQ(source("sound_manager/loop_source")->volume, 0.3f);
  EXPECT_FLOAT_EQ(source("BgSound")->volume, 0.6f);
  // start() emptied the log, so this line was written by the second run as it applied the stored
  // level.
  EXPECT_TRUE(ph::log::contains("Sound 0.3"));
  tap(kSettings);
  wait(0.5);
  for (const auto& [bar, shown] : {std::pair{"bar0", true}, std::pair{"bar1", true}, std::pair{"bar2", false}})
    EXPECT_EQ(at(engine(), kPanel + "music_level/" + bar)->activeSelf(), shown) << "the stored level shows: " << bar;
  tap(kMusicLevel);
  EXPECT_FLOAT_EQ(ph::store::getFloat("music_volume"), 1.0f) << "the next level after the stored one";
}

TEST_F(Room, EachSignLeadsThroughTheLoadingScreenToItsNeighbour) {
  struct Case {
    glm::vec2 sign;
    int to;
  };
  // The fixture rooms form a ring, so going back from the first room, 3, leads to 5 and going on
  // leads to 4.
  for (const Case c : {Case{kPrevSign, kRoomC}, Case{kNextSign, kRoomB}}) {
    SCOPED_TRACE(c.to);
    start("room_a");
    // The route of the previous case is still in the fixture and would otherwise stand in front of
    // this one.
    passed.clear();
    wait(0.5);
    tap(c.sign);
    ASSERT_TRUE(reach(c.to, 8));
    // The whole route is compared: room, loading screen (scene 1), neighbour. A direct jump or a
    // detour fails.
    EXPECT_EQ(passed, (std::vector<int>{kRoomA, 1, c.to}));
    EXPECT_EQ(errors(), 0);
  }
}

TEST_F(Room, ASignToARoomWithoutItsFileStaysHiddenAndTheBackKeyLeavesTheRoom) {
  start("room_b");
  wait(0.5);
  // Looked up whether active or not; a null here would mean that the template lacks the sign,
  // which is different from the sign being hidden.
  ph::SceneObject* next = at(engine(), "level_menu/next");
  ASSERT_TRUE(next);
  EXPECT_FALSE(next->activeSelf());
  EXPECT_TRUE(ph::log::contains("scene " + std::to_string(kRoomToCome) + " has no file yet"));
  tap(kNextSign);
  wait(1);
  EXPECT_EQ(scene(), kRoomB) << "nothing to tap where the sign would hang";
  EXPECT_TRUE(at(engine(), "level_menu/prev")->activeSelf());

  // The headless escape key stands for the back key.
  play("key escape\nwait 0.2\n");
  EXPECT_EQ(scene(), 2) << "straight to the main menu, not through the loading screen";
  EXPECT_EQ(errors(), 0);
}

// The ring of the house: each shipped play room's signs lead to the rooms before and after it, and
// its popup opens over the room. -1: the room has no sign on that side.
TEST_F(Room, EveryShippedPlayRoomHasTheLevelMenuAndSignsToItsNeighboursInTheRing) {
  struct Ring {
    const char* room;
    int prev, next;
  };
  // The numbers are build indices. Followed by "next", the ring runs 3, 5, 9, 10, 7, 8, 4 and back
  // to 3. The playground hangs off it: its signs lead to 5 and 3, but no row leads to it. The
  // intro room leads only forward, to 3.
  const Ring rooms[] = {{"living_room", 4, 5}, {"kitchen", 3, 9},    {"lift_lobby", 5, 10},
                        {"cell_block", 9, 7},  {"bathroom", 10, 8},  {"game_room", 7, 4},
                        {"bedroom", 8, 3},     {"playground", 5, 3}, {"living_room_intro", -1, 3}};
  for (const Ring& r : rooms) {
    SCOPED_TRACE(r.room);
    // Uses the shipped directory itself instead of the fixture copy, with a fresh runtime for each
    // room.
    start(r.room, PH_CONTENT_DIR);
    wait(0.3);
    for (const auto& [side, to] : {std::pair{"prev", r.prev}, std::pair{"next", r.next}}) {
      SCOPED_TRACE(side);
      ph::SceneObject* sign = at(engine(), std::string("level_menu/") + side);
      ASSERT_TRUE(sign);
      auto* button = sign->getComponent<Tap_level_btn>();
      ASSERT_TRUE(button);
      // Even a side without a neighbour must have the sign object and its button, only switched
      // off; the target is not compared there.
      if (to < 0) {
        EXPECT_FALSE(sign->activeSelf());
        continue;
      }
      EXPECT_EQ(button->scenetoload, to);
      EXPECT_EQ(sign->activeSelf(), shell::sceneHasFile(to)) << "shown once its room has a file";
    }
    sound_controller* sc = sound_controller::instance.get();
    ASSERT_TRUE(sc);
    // The keeper must hold the icon from this room's own popup, not one left from the room before.
    EXPECT_EQ(sc->musicssp.get(), component<ph::Image>(kPanel + "music/icon"));
    tap(kSettings);
    wait(0.5);
    EXPECT_TRUE(at(engine(), "level_menu/settings/popup")->activeSelf());
    EXPECT_EQ(engine().time().timeScale, 0.0f);
    tap(kClose);
    wait(0.6);
    EXPECT_EQ(engine().time().timeScale, 1.0f);
    EXPECT_EQ(errors(), 0);
  }
}

}  // namespace
}  // namespace playhouse::test
