// The shell of a play scene: the settings popup's pause, the level menu's steps, the rate prompt
// on every third scene start, level buttons, the back key, the banner choice and the second
// settings panel with its stored volumes.
#include <filesystem>
#include <fstream>

#include "audio/bg_sound_controller.h"
#include "audio/sound_manager.h"
#include "shell_fixture.h"
#include "support/scratch_dir.h"

namespace playhouse::test {
namespace {

// A play scene in miniature: looping music, another looping sound, a settings button and the popup
// with its close and home buttons. The tests tap the real button positions, so the coordinates in
// SetUp and in the taps belong together.
class LevelSettings : public ShellTest {
 protected:
  void SetUp() override {
    ph::SceneObject& musicObject = object("BgSound");
    music = &musicObject.addComponent<ph::AudioSource>();
    music->clip = "click";
    music->loop = true;
    musicObject.addComponent<BgSoundController>().audioSource = music;
    sounds();
    other = &object("tap_sound").addComponent<ph::AudioSource>();
    other->clip = "click";
    // Both sources loop so that they are still in the list of playing voices when the pause is
    // checked; a short clip would have ended by then.
    other->loop = true;
    ph::SceneObject& c = canvas();
    settingsButton = &button(c, "settings", {1790, 950}, {170, 170});
    holder = &object("level_settings");
    holder->addComponent<ph::Canvas>().sortingOrder = 20;
    popup = &object("popup", holder);
    ph::SceneObject& panel = object("panel", popup);
    auto& anim = panel.addComponent<ph::AnimationPlayer>();
    anim.parameters["end"] = false;
    panel.addComponent<Popup_animation>().This_animator = &anim;
    closeButton = &button(panel, "close", {1100, 500});
    homeButton = &button(panel, "home", {800, 500});
    popup->setActive(false);
    // Opened once the objects exist and kept to the end of SetUp, so the popup's fields and the
    // button handlers are in place before loading is over.
    ph::Engine::LoadScope scope;
    auto& p = holder->addComponent<SettingPopup2>();
    p.SettingPanelPopup = popup;
    p.stbtn = settingsButton;
    p.exitbtn = closeButton;
    p.homebtn = homeButton;
    menu = &object("level_menu").addComponent<Game_level_menu_controller>();
    // The buttons find the popup by path and method name, so the holder has to stay a root named
    // "level_settings" and the method names must match letter for letter.
    settingsButton->onClick = {"/level_settings:SettingPopup2.openpopuop"};
    closeButton->onClick = {"/level_settings:SettingPopup2.closepopup"};
    homeButton->onClick = {"/level_settings:SettingPopup2.home"};
  }
  // Finds a voice by the path of its source and returns null if it isn't playing. The result
  // points to one static copy which the next successful call overwrites, so read it at once and
  // don't keep two.
  const ph::VoiceState* voice(const std::string& source) const {
    static ph::VoiceState found;
    for (const auto& v : audio->playing())
      if (v.source == source) return &(found = v);
    return nullptr;
  }

  ph::AudioSource* music = nullptr;
  ph::AudioSource* other = nullptr;
  ph::Button *settingsButton = nullptr, *closeButton = nullptr, *homeButton = nullptr;
  ph::SceneObject* holder = nullptr;
  ph::SceneObject* popup = nullptr;
  Game_level_menu_controller* menu = nullptr;
};

TEST_F(LevelSettings, OpeningStopsGameTimeAndEverySoundButTheMusicAndTheClickAndClosingRestoresBoth) {
  // Set to true first, so that finding it false after two frames proves that the level cleared it.
  loading_controller::stop_ads_at_play = true;
  frames(2);
  other->play();
  music->play();
  EXPECT_FALSE(loading_controller::stop_ads_at_play) << "a level's first frame clears it";
  tap({1790, 950});
  // Opening has two steps: the tap takes the touch at once through ForUI and ForMiniGame, and the
  // pause follows when the panel shows, within the next 0.3 seconds.
  EXPECT_TRUE(GameManager::Instance().ForUI);
  EXPECT_TRUE(GameManager::Instance().ForMiniGame);
  EXPECT_FALSE(Game_level_menu_controller::check_pause_is_true) << "the pause follows with the panel";
  EXPECT_EQ(played(42), 1);
  seconds(0.3);
  EXPECT_EQ(timeScale(), 0.0f);
  EXPECT_TRUE(popup->activeSelf());
  EXPECT_TRUE(Game_level_menu_controller::check_pause_is_true);
  EXPECT_TRUE(main_menu_canvas_controller::checksettingopenornot);
  EXPECT_TRUE(ph::audio::masterPause());
  // Checked for null before the voice is dereferenced, since a voice that was stopped instead of
  // paused would be missing from the list.
  ASSERT_TRUE(voice("/tap_sound"));
  EXPECT_TRUE(voice("/tap_sound")->paused);
  ASSERT_TRUE(voice("/BgSound"));
  EXPECT_FALSE(voice("/BgSound")->paused) << "the music plays on";
  // seconds() goes on running frames while the game clock stands still, so an unchanged value
  // shows the freeze and not an idle test.
  const double gameTime = engine.time().time;
  seconds(1);
  EXPECT_EQ(engine.time().time, gameTime);

  tap({1100, 500});
  EXPECT_EQ(played(42), 2) << "the close button clicks";
  // Closing works the other way round: touch, sounds and time come back with the tap itself, and
  // only the panel stays until its animation is over.
  EXPECT_FALSE(ph::audio::masterPause());
  EXPECT_FALSE(voice("/tap_sound")->paused);
  EXPECT_FALSE(Game_level_menu_controller::check_pause_is_true);
  EXPECT_FALSE(GameManager::Instance().ForUI);
  EXPECT_EQ(timeScale(), 1.0f);
  seconds(0.6);
  EXPECT_FALSE(popup->activeSelf());
  EXPECT_GT(engine.time().time, gameTime);
  EXPECT_TRUE(settingsButton->isInteractable());
}

// The space key closes the popup as its close button does: the touch, the pause and the sounds
// come back, so the next touch in the room is not blocked.
TEST_F(LevelSettings, TheSpaceKeyClosesTheSettingsPopupAndFreesTheTouch) {
  frames(2);
  // Started so that there is a voice whose paused state can be seen to change.
  other->play();
  tap({1790, 950});
  seconds(0.3);
  ASSERT_TRUE(Game_level_menu_controller::check_pause_is_true);
  key(ph::Key::Space);
  // The flags are checked before any waiting, because a flag left set would make the room ignore
  // touches.
  EXPECT_FALSE(GameManager::Instance().ForUI);
  EXPECT_FALSE(GameManager::Instance().ForMiniGame);
  EXPECT_FALSE(Game_level_menu_controller::check_pause_is_true);
  EXPECT_FALSE(ph::audio::masterPause());
  EXPECT_FALSE(voice("/tap_sound")->paused);
  EXPECT_EQ(timeScale(), 1.0f);
  seconds(0.6);
  EXPECT_FALSE(popup->activeSelf());
  EXPECT_TRUE(settingsButton->isInteractable());
}

TEST_F(LevelSettings, ARoomLeftWithThePopupOpenGivesTheSoundsBack) {
  frames(2);
  tap({1790, 950});
  seconds(0.3);
  ASSERT_TRUE(ph::audio::masterPause());
  // The holder goes while its popup is open, as when a scene is left. The master pause is global,
  // so the popup has to release it on its way out, or the next room would start silent.
  engine.destroy(*holder);
  frames(1);
  EXPECT_FALSE(ph::audio::masterPause());
}

TEST_F(LevelSettings, TheSettingsButtonEndsAtScaleOnePointTwo) {
  frames(2);
  tap({1790, 950});
  // Long enough for the button's press animation to end although the game clock is stopped.
  seconds(2);
  tap({1100, 500});
  seconds(1);
  // The settings button rests at 1.2 instead of its starting size, while the close button returns
  // to 1. The test pins this down as the expected end state.
  EXPECT_NEAR(settingsButton->transform().localScale().x, 1.2f, 1e-4f);
  EXPECT_NEAR(closeButton->transform().localScale().x, 1.0f, 1e-4f) << "the close press ran on real time";
}

TEST_F(LevelSettings, HomeGoesThroughTheLoadingScreenToTheMainMenu) {
  frames(2);
  tap({1790, 950});
  seconds(0.5);
  tap({800, 500});
  // Time and the pause flag are restored with the tap, before the scene change, which comes within
  // the next 0.4 seconds.
  EXPECT_EQ(timeScale(), 1.0f);
  EXPECT_FALSE(Game_level_menu_controller::check_pause_is_true);
  seconds(0.4);
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(loads[0].index, 1);
  // The load request names scene 1, the loading screen; where it leads, scene 2, is held in
  // loadlevelindex.
  EXPECT_EQ(loading_controller::loadlevelindex, 2);
  EXPECT_FALSE(loading_controller::stop_ads_at_play) << "the loading screen shows its interstitial";
}

TEST_F(LevelSettings, TheLevelMenuRecordsTheSceneAndItsLevelEndCelebratesOnceAndMovesToTheFirstRoom) {
  frames();
  EXPECT_TRUE(store->hasKey("Value_of_house"));
  // Both keys must hold the same value after the level's first frame.
  EXPECT_EQ(store->getInt("Value_of_house"), store->getInt("Value_of_building"));
  EXPECT_EQ(Game_level_menu_controller::instacne.get(), menu);
  ph::SceneObject& fade = object("fade");
  fade.setActive(false);
  menu->fadeeffect = &fade;
  menu->stars = &object("stars").addComponent<ph::ParticleEffect>();
  menu->settingbtn = &settingsButton->object();
  menu->loadnextscene3();
  // The second call comes while the first is still under way and must add neither a sound nor a
  // second celebration.
  menu->loadnextscene3();
  EXPECT_EQ(played(19), 1) << "the celebration plays once";
  EXPECT_FALSE(settingsButton->object().activeSelf());
  seconds(3.1);
  EXPECT_TRUE(fade.activeSelf());
  // The end has stages: at 3.1 seconds the fade is showing but nothing has been loaded; a second
  // later the load has been asked for.
  EXPECT_TRUE(loads.empty());
  seconds(1);
  ASSERT_FALSE(loads.empty());
  EXPECT_EQ(loads[0].index, 1);
  EXPECT_EQ(loading_controller::loadlevelindex, 3);
}

TEST_F(LevelSettings, HomegoResumesAndGoesHomeThroughTheLoadingScreen) {
  frames();
  // The paused state is set by hand, without opening the popup, so that Homego() alone has to undo
  // it.
  Game_level_menu_controller::check_pause_is_true = true;
  engine.time().timeScale = 0;
  menu->Homego();
  EXPECT_EQ(played(1), 1);
  EXPECT_FALSE(Game_level_menu_controller::check_pause_is_true);
  seconds(0.3);
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(loads[0].index, 1);
  EXPECT_EQ(loading_controller::loadlevelindex, 2);
}

// The R key opens scene 6 directly once its file exists; until then it does nothing, instead of
// leaving the child in an empty scene.
TEST_F(LevelSettings, TheRKeyOpensSceneSixDirectlyOnceItsFileExists) {
  // The content directory is a global setting, so the old value is kept to be put back.
  const std::string before = ph::contentDir();
  ph::test::ScratchDir content;
  ph::setContentDir(content.path.string());
  frames();
  // The scratch directory is still empty, so no file for scene 6 can be found.
  key(ph::Key::R);
  EXPECT_TRUE(loads.empty());
  std::filesystem::create_directories(content.path / "scenes");
  // Written while the scene is running; the second key press must notice it, which means that the
  // file is looked for at each press and not once at the start.
  std::ofstream(content.path / "scenes" / "playground.json") << R"({"name": "playground", "objects": []})";
  key(ph::Key::R);
  // Restored before the ASSERT, because a failing ASSERT leaves the test at once and later tests
  // would run on a deleted directory.
  ph::setContentDir(before);
  ASSERT_EQ(loads.size(), 1u);
  // Index 6 itself, not 1: this key bypasses the loading screen.
  EXPECT_EQ(loads[0].index, 6);
}

// ---------------------------------------------------------------- the rate prompt

TEST_F(ShellTest, TheRatePromptComesOnTheThirdAndSixthSceneStartAndEitherButtonResumes) {
  sounds();
  adManager();
  std::vector<int> shownAt;
  // Each round plays one scene start with new objects, so the count that brings the prompt on
  // rounds 3 and 6 must live outside the component.
  for (int start = 1; start <= 6; ++start) {
    ph::SceneObject& p = object("rate_popup");
    // Hidden before the prompt is added, so an active popup afterwards is the prompt's doing.
    p.setActive(false);
    auto& prompt = object("rate_prompt").addComponent<show_privacy_popup>();
    prompt.rateuspopup = &p;
    frames(2);
    if (p.activeSelf()) {
      shownAt.push_back(start);
      EXPECT_TRUE(Game_level_menu_controller::check_pause_is_true);
      EXPECT_EQ(timeScale(), 0.0f);
      // Round 3 leaves by the exit button and round 6 by the rate button; that is why two showings
      // end in a single opened address.
      if (start == 3)
        prompt.onclickexitrate();
      else
        prompt.showrate();
      EXPECT_FALSE(p.activeSelf());
      EXPECT_FALSE(Game_level_menu_controller::check_pause_is_true);
      EXPECT_EQ(timeScale(), 1.0f);
    }
    // Without this, prompts from earlier rounds would stay in the scene and could react along with
    // the new one. The frame after it lets the removal take effect.
    engine.destroy(prompt.object());
    engine.destroy(p);
    frames();
  }
  EXPECT_EQ(shownAt, (std::vector<int>{3, 6}));
  EXPECT_EQ(played(4), 2);
  EXPECT_EQ(ph::screen::openedUrls().size(), 1u) << "only the rate button opens the store page";
}

// ---------------------------------------------------------------- the back key and the banner

TEST_F(ShellTest, TheBackKeyOpensTheNamedSceneOnce) {
  object("back").addComponent<BackButtonScript>().goToSceneName = "main_menu";
  frames();
  input->keyDown(ph::Key::Back);
  frames();
  input->keyUp(ph::Key::Back);
  frames();
  // A second full press after the first has been handled. The object is still there, so only its
  // own guard keeps the load from being asked for twice.
  key(ph::Key::Back);
  frames(5);
  ASSERT_EQ(loads.size(), 1u);
  // The name "main_menu" is resolved to build index 2, and the loading screen is not used.
  EXPECT_EQ(loads[0].index, 2);
}

TEST_F(ShellTest, TheBannerChoiceFollowsTheObjectsName) {
  MobAdsNetwork& m = adManager();
  // The first object is not removed, so the second round also shows that a newly added object
  // overrides the earlier choice.
  for (const char* name : {"hidebanner", "showbanner"}) {
    object(name).addComponent<hide_banner>();
    frames();
    EXPECT_EQ(m.statusOfBanner, std::string(name) == "hidebanner" ? BannerStatus::Hide : BannerStatus::Show) << name;
  }
}

// ---------------------------------------------------------------- the second settings panel

class SecondPanel : public ShellTest {
 protected:
  // A function rather than SetUp, because the tests have to write to the store before the panel
  // starts and reads it. The load scope ends on return, so the fields are filled by then.
  SettingPopup& build() {
    sounds();
    ph::SceneObject& sm = object("sound_manager");
    auto& manager = sm.addComponent<SoundManager>();
    manager.effectSource = &object("effects", &sm).addComponent<ph::AudioSource>();
    manager.loopSource = &object("loop", &sm).addComponent<ph::AudioSource>();
    manager.buttonClick = "click";
    manager.effectSource->playOnAwake = manager.loopSource->playOnAwake = false;
    effect = manager.effectSource.get();
    loop = manager.loopSource.get();
    music = &object("BgSound").addComponent<ph::AudioSource>();
    music->playOnAwake = false;
    extra = &object("extra").addComponent<ph::AudioSource>();
    extra->playOnAwake = false;
    ph::SceneObject& c = canvas();
    openButton = &button(c, "open", {1790, 950});
    closeButton = &button(c, "close", {960, 400});
    homeButton = &button(c, "home", {700, 400});
    panel = &object("panel");
    ph::Engine::LoadScope scope;
    auto& p = object("settings").addComponent<SettingPopup>();
    // No onClick texts are set here: this panel connects its open, close and home buttons itself,
    // using these fields.
    p.SettingPanelPopup = panel;
    p.SettingOpenButton = openButton;
    p.SettingCloseButton = closeButton;
    p.HomeButton = homeButton;
    p.extraAudio = {extra};
    return p;
  }
  ph::AudioSource *effect = nullptr, *loop = nullptr, *music = nullptr, *extra = nullptr;
  ph::Button *openButton = nullptr, *closeButton = nullptr, *homeButton = nullptr;
  ph::SceneObject* panel = nullptr;
};

TEST_F(SecondPanel, AFirstRunSetsEveryVolumeToOneAndStoresItsKeys) {
  // A stored level without the IsFirstTime mark: the first run must ignore the 0.3 and set
  // everything to 1.
  store->setFloat("sound_volume", 0.3f);
  build();
  frames();
  EXPECT_EQ(store->getInt("IsFirstTime"), 1);
  EXPECT_EQ(store->getInt("Vibration"), 1);
  EXPECT_EQ(effect->volume, 1.0f);
  EXPECT_EQ(loop->volume, 1.0f);
  EXPECT_EQ(music->volume, 1.0f);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(closeButton->isInteractable());
}

TEST_F(SecondPanel, LaterRunsTakeTheStoredVolumesAndAbsentOnesReadAsFull) {
  // The mark says that an earlier run took place, so the stored 0.5 counts.
  store->setInt("IsFirstTime", 1);
  store->setFloat("sound_volume", 0.5f);
  build();
  frames();
  EXPECT_EQ(effect->volume, 0.5f);
  EXPECT_EQ(loop->volume, 0.5f);
  // The extra source starts silent whatever level is stored; it gets the sound level when the
  // panel is closed, as the last test shows.
  EXPECT_EQ(extra->volume, 0.0f);
  EXPECT_EQ(music->volume, 1.0f) << "no stored music volume: full, not silent";
  EXPECT_EQ(logged("Sound 0.5"), 1);
}

// A damaged settings file may hold any number: a level outside 0..1 is full volume, never a
// negative or amplified one.
TEST_F(SecondPanel, AStoredLevelOutsideZeroToOneReadsAsFull) {
  store->setInt("IsFirstTime", 1);
  build();
  for (float stored : {5.0f, -0.5f}) {
    SCOPED_TRACE(stored);
    store->setFloat("sound_volume", stored);
    store->setFloat("music_volume", stored);
    // Moved away from 1 first, so that a value of 1 afterwards must have been set by the panel
    // added below.
    effect->volume = loop->volume = music->volume = 0.2f;
    {
      ph::Engine::LoadScope scope;
      // A panel with none of its fields filled; it must still cope and put the levels right on the
      // sources made by build().
      object("panel_of_a_room").addComponent<SettingPopup>();
    }
    frames();
    EXPECT_EQ(effect->volume, 1.0f);
    EXPECT_EQ(loop->volume, 1.0f);
    EXPECT_EQ(music->volume, 1.0f);
  }
}

TEST_F(SecondPanel, ItsOwnListenersOpenAndCloseThePanelAndHomeGoesToTheFirstScreen) {
  store->setInt("IsFirstTime", 1);
  store->setFloat("sound_volume", 0.8f);
  build();
  frames();
  // Plays the part of another open panel. While ForUI is set, the tap on the open button must do
  // nothing.
  GameManager::Instance().ForUI = true;
  tap({1790, 950});
  EXPECT_FALSE(panel->activeSelf()) << "another panel holds the touch";
  GameManager::Instance().ForUI = false;
  tap({1790, 950});
  // Unlike the popup of the play scene, this panel shows and hides with the tap itself, with no
  // waiting in between.
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(timeScale(), 0.0f);
  EXPECT_EQ(loop->volume, 0.0f);
  EXPECT_TRUE(GameManager::Instance().ForUI);
  tap({960, 400});
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(timeScale(), 1.0f);
  // The loop was silenced while the panel was open; closing brings back the stored 0.8 and not a
  // fixed full level.
  EXPECT_EQ(loop->volume, 0.8f);
  EXPECT_EQ(extra->volume, 0.8f);
  EXPECT_FALSE(GameManager::Instance().ForUI);
  tap({700, 400});
  seconds(0.3);
  ASSERT_EQ(loads.size(), 1u);
  // Home leads straight to scene 0 here, whereas the play scene's popup goes through the loading
  // screen to scene 2.
  EXPECT_EQ(loads[0].index, 0);
}

}  // namespace
}  // namespace playhouse::test
