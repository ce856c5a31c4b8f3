// The main menu: play through the loading screen, the back key and the exit prompt, privacy and
// rate, the privacy acceptance, the space key's closing of popups, and the first-run notice.
#include "shell_fixture.h"

namespace playhouse::test {
namespace {

// Drives the main menu by taps, keys and direct calls, and checks what it leaves behind: visible
// popups, stored settings, started sounds, opened pages and recorded scene loads. SetUp builds the
// menu without running a frame, so a test can still prepare the settings store, and the first
// frames() call lets the menu set itself up. Taps reach the controller through the buttons'
// onClick paths, while popup buttons that are not built here are replaced by calls on menu. Loads
// are only recorded, so the menu outlives a press of play.
class MainMenu : public ShellTest {
 protected:
  void SetUp() override {
    sounds();
    manager = &adManager();
    ph::SceneObject& c = canvas();
    play = &button(c, "play", {960, 540});
    privacy = &button(c, "privacy", {130, 130});
    rate = &button(c, "rate", {1790, 130});
    setting = &button(c, "setting", {130, 950});
    exitPrompt = &popup("exit_prompt");
    policy = &object("policy");
    notice = &object("notice");
    ph::Engine::LoadScope scope;
    menu = &c.addComponent<main_menu_canvas_controller>();
    menu->exitpopup = exitPrompt;
    menu->prviacycanvas = policy;
    menu->firsttimeprivacy = notice;
    menu->plbtn = play;
    menu->playgbtn2 = &play->object();
    menu->privacybtn2 = &privacy->object();
    menu->rateusntn2 = &rate->object();
    menu->privacy = privacy;
    menu->rate = rate;
    menu->setting = setting;
    // The controller sits on the canvas object itself, so every handler path starts at that
    // object's name. Renaming the canvas or a handler here would cut the taps off from the menu.
    const std::string m = "/canvas:main_menu_canvas_controller.";
    play->onClick = {m + "Playfun"};
    privacy->onClick = {m + "privacyfun"};
    rate->onClick = {m + "rateusgoogleplay"};
    setting->onClick = {m + "settingfun"};
  }
  // A popup whose first child is its animated panel.
  ph::SceneObject& popup(const std::string& name) {
    ph::SceneObject& p = object(name);
    ph::SceneObject& panel = object("panel", &p);
    auto& anim = panel.addComponent<ph::AnimationPlayer>();
    // The parameter starts false, so the space key test can tell that closing the popup set it.
    anim.parameters["end"] = false;
    panel.addComponent<Popup_animation>().This_animator = &anim;
    return p;
  }
  int storeOpens() const {
    int n = 0;
    // Matches the package name that adManager() gives the manager, so other opened pages do not
    // count. Each match adds 1.
    for (const auto& u : ph::screen::openedUrls()) n += u.find("org.playhouse.test") != std::string::npos;
    return n;
  }

  main_menu_canvas_controller* menu = nullptr;
  MobAdsNetwork* manager = nullptr;
  ph::Button *play = nullptr, *privacy = nullptr, *rate = nullptr, *setting = nullptr;
  ph::SceneObject *exitPrompt = nullptr, *policy = nullptr, *notice = nullptr;
};

TEST_F(MainMenu, FirstFrameStoresTutstartAndHidesThePopups) {
  frames();
  EXPECT_EQ(store->getString("tutstart"), "false");
  EXPECT_FALSE(exitPrompt->activeSelf());
  EXPECT_FALSE(policy->activeSelf());
  EXPECT_TRUE(notice->activeSelf()) << "the first-run notice shows until it is accepted";
  EXPECT_FALSE(ph::input::multiTouchEnabled());
}

// Play hands its request over in two static fields, the target room and the no-advert flag, and
// then asks for the loading screen, index 1, not for the room itself.
TEST_F(MainMenu, PlayLocksTheSideButtonsAndOpensTheLoadingScreenTowardsTheFirstRoomWithoutAnAdvert) {
  frames();
  tap({960, 540});
  EXPECT_TRUE(loading_controller::stop_ads_at_play);
  EXPECT_EQ(played(46), 1);
  EXPECT_FALSE(privacy->isInteractable());
  EXPECT_FALSE(rate->isInteractable());
  EXPECT_FALSE(setting->isInteractable());
  EXPECT_TRUE(play->isInteractable()) << "only the side buttons are locked";
  // A tap lasts two frames, so the request is shown to come with a delay and not within the press.
  EXPECT_TRUE(loads.empty());
  seconds(1);
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(loads[0].index, 1);
  EXPECT_EQ(loading_controller::loadlevelindex, 3);
}

TEST_F(MainMenu, TheBackKeyShowsTheExitPromptEachTimeUnlessAPopupIsOpen) {
  frames();
  key(ph::Key::Back);
  EXPECT_TRUE(exitPrompt->activeSelf());
  // Exitfun and exitfun are two methods that differ only in the case of one letter. This one
  // starts the closing of the prompt; the space key test calls the other before it expects a
  // close.
  menu->Exitfun();
  seconds(0.6);
  EXPECT_FALSE(exitPrompt->activeSelf()) << "closed by its panel's animation 0.5 s later";
  key(ph::Key::Back);
  EXPECT_TRUE(exitPrompt->activeSelf()) << "again and again";
  // Hides the prompt at once, so the last check starts from a hidden prompt and a wrongly accepted
  // back key would show.
  exitPrompt->setActive(false);
  main_menu_canvas_controller::checksettingopenornot = true;
  key(ph::Key::Back);
  EXPECT_FALSE(exitPrompt->activeSelf());
}

TEST_F(MainMenu, TheSpaceKeyClosesAnOpenPopupAndClearsThePopupFlags) {
  frames();
  menu->exitfun();
  main_menu_canvas_controller::checksettingopenornot = true;
  // Time is stopped beforehand to show that the key also restores normal speed.
  engine.time().timeScale = 0;
  key(ph::Key::Space);
  EXPECT_EQ(timeScale(), 1.0f);
  // The key press took only two frames, so the panel is still in its closing animation, and the
  // prompt itself goes after the wait below.
  EXPECT_TRUE(exitPrompt->transform().child(0)->object().getComponent<ph::AnimationPlayer>()->getBool("end"));
  seconds(0.6);
  EXPECT_FALSE(exitPrompt->activeSelf());
  EXPECT_FALSE(main_menu_canvas_controller::checksettingopenornot);
}

TEST_F(MainMenu, RateDoesNothingWhileThePrivacyPanelIsMarkedOpenAndWorksAfterItsOkay) {
  frames();
  tap({130, 130});
  seconds(0.5);
  EXPECT_TRUE(policy->activeSelf());
  tap({1790, 130});
  // Longer than the two seconds in which a repeated rate press is ignored, so the tap after the
  // okay is judged by the closed panel alone.
  seconds(2.5);
  EXPECT_EQ(storeOpens(), 0);
  menu->okayprivacyclick();
  EXPECT_FALSE(policy->activeSelf());
  tap({1790, 130});
  seconds(0.5);
  EXPECT_EQ(storeOpens(), 1);
}

TEST_F(MainMenu, TwoRatePressesWithinTwoSecondsOpenTheStorePageOnce) {
  frames();
  tap({1790, 130});
  seconds(1);
  tap({1790, 130});
  seconds(0.5);
  EXPECT_EQ(storeOpens(), 1);
  seconds(1);
  // This press comes about 2.57 s after the first but only 1.53 s after the ignored second one. It
  // counts, so the two seconds run from the accepted press and an ignored press does not extend
  // them.
  tap({1790, 130});
  seconds(0.5);
  EXPECT_EQ(storeOpens(), 2) << "after 2 s a press counts again";
}

TEST_F(MainMenu, PrivacyAcceptanceStoresTheKeyOnceAndLogsAsItGoes) {
  frames();
  menu->okayprivacyclick();
  EXPECT_EQ(store->getInt("first_term_policy"), 1);
  EXPECT_EQ(logged("enter in exit funcation"), 1);
  EXPECT_EQ(logged("enter in perfab"), 1);
  EXPECT_FALSE(notice->activeSelf());
  // Clears the log so that the counts below belong to the second call alone. With the key already
  // stored, that call takes another branch: it logs 1 and skips the line about the prefab.
  ph::log::clearCapture();
  menu->okayprivacyclick();
  EXPECT_EQ(store->getInt("first_term_policy"), 1);
  EXPECT_EQ(logged("enter in exit funcation"), 1);
  EXPECT_EQ(logged("1"), 1);
  EXPECT_EQ(logged("enter in perfab"), 0);
}

TEST_F(MainMenu, AnAcceptedPolicyKeepsTheFirstRunNoticeAway) {
  // Must be stored before the first frame, because that is when the menu decides whether the
  // notice stays.
  store->setInt("first_term_policy", 1);
  frames();
  EXPECT_FALSE(notice->activeSelf());
}

TEST_F(MainMenu, QuitEndsTheApp) {
  frames();
  menu->quit();
  // Quitting only raises a flag on the engine, so the test goes on and can check that the sound
  // started within the same call.
  EXPECT_TRUE(engine.quitRequested());
  EXPECT_EQ(played(42), 1);
}

}  // namespace
}  // namespace playhouse::test
