// The shipped shell end to end, headless on the simulated ad networks: from the first screen
// through consent and the privacy notice to the main menu, play through the loading screen into
// the living room, the settings popup, home, the exit prompt; then a returning run with the same
// settings file that walks by the level sign into the bedroom and leaves it by the back key.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ads/ads.h"
#include "game/game.h"
#include "input/game_manager.h"
#include "platform/ads/ads_simulated.h"
#include "platform/audio/audio.h"
#include "platform/core/dump.h"
#include "platform/core/log.h"
#include "platform/host/headless.h"
#include "platform/store/store.h"
#include "shell/shell.h"
#include "support/scratch_dir.h"

namespace playhouse::test {
namespace {

// Where the shipped screens put their buttons, in pixels of the 1920x1080 screen.
constexpr glm::vec2 kNoticeOkay{1110, 320};
constexpr glm::vec2 kPlay{960, 500};
constexpr glm::vec2 kLevelSettings{130, 950};
constexpr glm::vec2 kSettingsClose{1090, 360};
constexpr glm::vec2 kSettingsHome{830, 360};
constexpr glm::vec2 kExitYes{740, 420};

class ShellRun : public ::testing::Test {
 protected:
  void start(const std::string& ads = "") {
    ph::log::clearCapture();
    options.runtime.adsSimulation = ads;
    options.runtime.contentDir = PH_CONTENT_DIR;
    options.runtime.prefsFile = scratch.file("prefs.db");
    options.shots = scratch.path.string();
    runtime = std::make_unique<ph::Runtime>(options.runtime, ph::registerGameClasses);
    ASSERT_EQ(runtime->error(), "");
    ASSERT_EQ(runtime->start(""), "") << "no scene named: the first screen";
    player = std::make_unique<ph::ScriptPlayer>(*runtime, options);
    menuLoads = 0;
  }
  void stop() {
    player.reset();
    runtime.reset();
  }
  void play(const std::string& text) {
    ph::TouchScript s;
    ASSERT_EQ(ph::parseTouchScript(text, "shell.touch", s), "");
    ASSERT_EQ(player->play(s), "");
  }
  void tap(glm::vec2 p) { play("tap " + std::to_string(int(p.x)) + " " + std::to_string(int(p.y)) + "\n"); }
  ph::Engine& engine() { return runtime->engine(); }
  int scene() { return engine().currentScene().index; }
  // Runs frames until the scene is `index` (at most `seconds`), counting main menu loads.
  bool reach(int index, double seconds) {
    for (int i = 0; i < int(seconds * 60); ++i) {
      player->frames(1);
      // Each load of the main menu builds a new menu object.
      if (ph::SceneObject* m = scene() == 2 ? engine().find("menu") : nullptr; m && !(lastMenu == m)) {
        menuLoads++;
        lastMenu = m;
      }
      if (scene() == index) return true;
    }
    return false;
  }
  void answerConsent() {
    const ph::SimulatedLayout l = ph::SimulatedLayout::of(1920, 1080);
    tap({l.consentButton.x + l.consentButton.w / 2, l.consentButton.y + l.consentButton.h / 2});
  }
  bool musicPlaying(bool& paused) {
    const ph::Json dump = ph::dumpState(engine());
    for (const auto& v : dump["audio"]["playing"])
      if (v["clip"] == "music_loop") {
        paused = v.value("paused", false);
        return true;
      }
    return false;
  }
  bool shot(const std::string& name) {
    play("shot " + name + "\n");
    return std::filesystem::exists(scratch.path / (name + ".png"));
  }

  ph::test::ScratchDir scratch;
  ph::RunOptions options;
  std::unique_ptr<ph::Runtime> runtime;
  std::unique_ptr<ph::ScriptPlayer> player;
  int menuLoads = 0;
  ph::Ref<ph::SceneObject> lastMenu;
};

TEST_F(ShellRun, FirstRunToTheLivingRoomAndHomeThenAReturningRunIntoTheBedroomAndBack) {
  start();
  EXPECT_EQ(scene(), 0);
  play("wait 0.5\n");
  EXPECT_TRUE(shot("first_screen"));
  answerConsent();
  ASSERT_TRUE(reach(2, 4)) << "the first screen's bar opens the main menu";
  play("wait 2\n");
  EXPECT_TRUE(shot("main_menu_notice"));
  ph::SceneObject* notice = engine().find("privacy/first_run");
  ASSERT_TRUE(notice && notice->activeSelf()) << "a first run shows the privacy notice";
  tap(kNoticeOkay);
  EXPECT_EQ(ph::store::getInt("first_term_policy"), 1);
  EXPECT_FALSE(notice->activeSelf());

  tap(kPlay);
  ASSERT_TRUE(reach(1, 2));
  EXPECT_TRUE(shot("loading"));
  ASSERT_TRUE(reach(3, 7)) << "the loading screen opens the living room";
  EXPECT_FALSE(ph::log::contains("show interstitial ads")) << "no interstitial after the play button";
  EXPECT_TRUE(shot("living_room"));

  tap(kLevelSettings);
  play("wait 0.5\n");
  EXPECT_EQ(engine().time().timeScale, 0.0f);
  EXPECT_TRUE(Game_level_menu_controller::check_pause_is_true);
  bool paused = true;
  ASSERT_TRUE(musicPlaying(paused)) << "the music holder came along from the main menu";
  EXPECT_FALSE(paused) << "the music plays on under the popup";
  EXPECT_TRUE(shot("level_settings"));
  const double frozen = engine().time().time;
  play("wait 1\n");
  EXPECT_EQ(engine().time().time, frozen);
  tap(kSettingsClose);
  play("wait 0.6\n");
  EXPECT_EQ(engine().time().timeScale, 1.0f);
  EXPECT_GT(engine().time().time, frozen);
  EXPECT_FALSE(Game_level_menu_controller::check_pause_is_true);

  tap(kLevelSettings);
  play("wait 0.5\n");
  tap(kSettingsHome);
  ASSERT_TRUE(reach(1, 2)) << "home goes through the loading screen";
  ASSERT_TRUE(reach(2, 20)) << "and on to the main menu";
  EXPECT_TRUE(ph::log::contains("show interstitial ads")) << "this loading shows its interstitial";
  play("wait 1\nkey escape\nwait 0.5\n");
  EXPECT_TRUE(shot("exit_prompt"));
  tap(kExitYes);
  EXPECT_TRUE(engine().quitRequested());
  stop();

  // A returning run (the policy accepted, consent given before): the privacy check's set-up, the
  // consent's own set-up and the first screen's bar each bring the main menu.
  start("previous=obtained");
  ASSERT_TRUE(reach(2, 5));
  (void)reach(-1, 4);  // the rest of the start-up, counting the menu's loads
  EXPECT_GE(menuLoads, 2) << "the main menu is loaded more than once during a returning start-up";
  ASSERT_EQ(scene(), 2);
  ASSERT_FALSE(engine().find("privacy/first_run")) << "no privacy notice on a returning run";
  tap(kPlay);
  ASSERT_TRUE(reach(3, 9));
  // The sign to the bedroom hangs on the wall at the left end: pan there and tap it.
  play("wait 1.5\ndown 300 700\ndrag 300 700 1800 700 0.5\nup\nwait 1\n");
  ph::SceneObject* sign = engine().find("level_menu/prev");
  ph::SceneObject* cam = engine().find("Main Camera");
  ASSERT_TRUE(sign && cam);
  const float x = 960 + (sign->transform().position().x - cam->transform().position().x) * 108;
  const float y = 540 + (sign->transform().position().y - cam->transform().position().y) * 108;
  ASSERT_GT(x, 100.0f);
  ASSERT_LT(x, 1700.0f) << "the sign is on screen";
  EXPECT_TRUE(engine().find("level_menu/next")) << "the sign to the kitchen shows, its room is built";
  EXPECT_TRUE(shot("level_sign"));
  tap({x, y});
  ASSERT_TRUE(reach(1, 2)) << "the sign leads through the loading screen";
  ASSERT_TRUE(reach(engine().sceneIndex("bedroom"), 20)) << "into the bedroom";
  play("wait 1\n");
  EXPECT_TRUE(shot("bedroom"));
  play("key escape\n");
  ASSERT_TRUE(reach(2, 2)) << "the bedroom's back key opens the main menu directly";
  for (const auto& l : ph::log::captured()) EXPECT_NE(l.level, ph::log::Level::Error) << l.text;
}

TEST_F(ShellRun, ADamagedSettingsFileStartsAsAFirstRunAndSaysSo) {
  { std::ofstream(scratch.file("prefs.db")) << "not a settings file"; }
  start();
  play("wait 0.5\n");
  answerConsent();
  ASSERT_TRUE(reach(2, 4));
  play("wait 2\n");  // the ad manager's set-up brings the menu once more
  EXPECT_TRUE(ph::log::contains("could not be read")) << "a line in the log";
  ph::SceneObject* notice = engine().find("privacy/first_run");
  ASSERT_TRUE(notice && notice->activeSelf()) << "the defaults: the policy is not accepted yet";
  EXPECT_EQ(ph::store::getString("sound_on"), "on");
  tap(kNoticeOkay);
  EXPECT_EQ(ph::store::getInt("first_term_policy"), 1) << "and the new file keeps what is set";
}

}  // namespace
}  // namespace playhouse::test
