// The touch hub: which phases of which finger become events, the UI rule, and the hub's data.
#include <algorithm>
#include <vector>

#include "input/shared_flags.h"
#include "platform/core/statics.h"
#include "support/hub_fixture.h"

namespace playhouse::test {
namespace {

// Counts the hub's events; subscribes while enabled, as every subscriber of the game does.
class Recorder : public ph::Behaviour {
 public:
  // Positions in order of arrival, so the size doubles as the count of began events. Moved and
  // ended carry no argument and are only counted.
  std::vector<glm::vec3> began;
  int moved = 0;
  int ended = 0;
  bool leaveOnBegin = false;  // unsubscribes itself from inside its own began handler

  // The subscriptions follow the enabled state: each add here has its matching remove in
  // onDisable, with the same object and handler. A handler added here without its remove would
  // still be called after setEnabled(false).
  void onEnable() override {
    MainScript::OnMouseDown.add(this, &Recorder::onBegan);
    MainScript::OnMouseMoved.add(this, &Recorder::onMoved);
    MainScript::OnMouseEnded.add(this, &Recorder::onEnded);
  }
  void onDisable() override {
    MainScript::OnMouseDown.remove(this, &Recorder::onBegan);
    MainScript::OnMouseMoved.remove(this, &Recorder::onMoved);
    MainScript::OnMouseEnded.remove(this, &Recorder::onEnded);
  }
  // The position is stored before the handler removes itself, so the event that makes it leave is
  // still counted. Only the began handler goes; moved and ended stay subscribed.
  void onBegan(glm::vec3 p) {
    began.push_back(p);
    if (leaveOnBegin) MainScript::OnMouseDown.remove(this, &Recorder::onBegan);
  }
  void onMoved() { moved++; }
  void onEnded() { ended++; }
};

class TouchHub : public HubTest {
 protected:
  TouchHub() {
    ph::Engine::LoadScope scope;  // fields are set before the hub is created, as the loader does
    bg = &object("background");
    // The height of 8 units is what the half-height checks build on: 8 / 2 = 4 at scale 1, and 8 *
    // 2 / 2 = 8 once the background is scaled by 2 in y.
    bg->addComponent<ph::Sprite>().picture = ph::Picture::ofShape(ph::ShapeKind::Rect, {40.0f, 8.0f}, {1, 1, 1, 1});
    hubObject = &object("hub");
    hub = &hubObject->addComponent<MainScript>();
    hub->bgTransform = &bg->transform();
    recorder = &object("recorder").addComponent<Recorder>();
  }

  ph::SceneObject* bg = nullptr;
  ph::SceneObject* hubObject = nullptr;
  MainScript* hub = nullptr;
  Recorder* recorder = nullptr;
};

TEST_F(TouchHub, OneFingerGivesBeganMovedEndedWithTheScreenPosition) {
  frames();
  input->fingerDown(0, 300, 200);
  frames();
  frames();  // resting: stationary raises nothing
  input->fingerMove(0, 320, 210);
  frames();
  input->fingerUp(0);
  frames();
  ASSERT_EQ(recorder->began.size(), 1u);
  EXPECT_EQ(recorder->began[0], glm::vec3(300, 200, 0));
  EXPECT_EQ(recorder->moved, 1);
  EXPECT_EQ(recorder->ended, 1);
}

TEST_F(TouchHub, OnlyTouchZeroIsRead) {
  frames();
  // Set after the first frame, because the hub applies its own multiTouch value on that frame and
  // would switch this off again.
  ph::input::setMultiTouchEnabled(true);
  input->fingerDown(0, 100, 100);
  frames();
  // Finger 1 goes through a whole down, move and up while finger 0 rests, so the single began
  // counted below belongs to finger 0.
  input->fingerDown(1, 900, 500);
  frames();
  input->fingerMove(1, 950, 520);
  frames();
  input->fingerUp(1);
  frames();
  EXPECT_EQ(recorder->began.size(), 1u);
  EXPECT_EQ(recorder->moved, 0);
  EXPECT_EQ(recorder->ended, 0);
}

TEST_F(TouchHub, ACancelledTouchRaisesNoEnded) {
  frames();
  input->fingerDown(0, 100, 100);
  frames();
  input->fingerMove(0, 120, 100);
  frames();
  input->fingerCancel(0);
  // The second frame gives an ended event that came late the chance to show up in the count.
  frames(2);
  EXPECT_EQ(recorder->began.size(), 1u);
  EXPECT_EQ(recorder->moved, 1);
  EXPECT_EQ(recorder->ended, 0);
}

// The UI rule holds back only the began event. A subscriber can therefore receive moved and ended
// without a began before them, and must not rely on state that its began handler sets.
TEST_F(TouchHub, ATouchBeginningOverAButtonRaisesNoBeganButItsMovedAndEnded) {
  ph::SceneObject& c = canvas();
  button(c, "button", {200, 200});
  frames();
  input->fingerDown(0, 200, 200);
  frames();
  // The finger leaves the button before it lifts, so the ended event is raised away from any UI.
  input->fingerMove(0, 700, 600);
  frames();
  input->fingerUp(0);
  frames();
  EXPECT_TRUE(recorder->began.empty());
  EXPECT_EQ(recorder->moved, 1);
  EXPECT_EQ(recorder->ended, 1);

  // The same finger away from the button is an ordinary touch again.
  tap(1000, 600);
  EXPECT_EQ(recorder->began.size(), 1u);
}

TEST_F(TouchHub, AHandlerThatUnsubscribesItselfDuringTheRaiseDoesNotDisturbIt) {
  recorder->leaveOnBegin = true;
  // Created after the fixture's recorder, so it subscribes later and stands behind it in the
  // raise. That is the place a removal in mid-raise could skip: over two taps this one must count
  // 2 while the first stops at 1.
  Recorder* second = &object("second").addComponent<Recorder>();
  frames();
  tap(100, 100);
  tap(200, 200);
  EXPECT_EQ(recorder->began.size(), 1u);  // left during the first raise
  EXPECT_EQ(second->began.size(), 2u);    // subscribed after it: still reached in that raise
  EXPECT_EQ(recorder->ended, 2);          // its other handlers stay
}

TEST_F(TouchHub, ADisabledSubscriberHearsNothing) {
  frames();
  // Disabling runs onDisable, which takes all three handlers off the hub's events; the frame
  // before it lets the recorder subscribe first.
  recorder->setEnabled(false);
  tap(100, 100);
  EXPECT_TRUE(recorder->began.empty());
  EXPECT_EQ(recorder->ended, 0);
}

TEST_F(TouchHub, CarriesTheBackgroundHalfHeightAndTheNewestHubIsTheInstance) {
  frames();
  EXPECT_FLOAT_EQ(MainScript::maxHeightFromCenter, 4.0f);
  EXPECT_EQ(MainScript::instance.get(), hub);
  EXPECT_FALSE(ph::input::multiTouchEnabled());  // the hub's default, applied on its first frame

  // Scaled before the second hub exists, so the new half height is there to read when that hub
  // starts.
  bg->transform().setLocalScale({1, 2, 1});
  MainScript* second = nullptr;
  {
    // The scope lets bgTransform and multiTouch be set before the second hub starts up and reads
    // them.
    ph::Engine::LoadScope scope;
    second = &object("hub2").addComponent<MainScript>();
    second->bgTransform = &bg->transform();
    second->multiTouch = true;
  }
  frames();
  EXPECT_EQ(MainScript::instance.get(), second);
  EXPECT_FLOAT_EQ(MainScript::maxHeightFromCenter, 8.0f);
  EXPECT_TRUE(ph::input::multiTouchEnabled());
}

TEST_F(TouchHub, AHubWithoutBackgroundKeepsTheLastHalfHeight) {
  frames();
  // No bgTransform is set here. The half height is static, so the 4 written by the fixture's hub
  // stays in place.
  object("bare").addComponent<MainScript>();
  frames();
  EXPECT_FLOAT_EQ(MainScript::maxHeightFromCenter, 4.0f);
  EXPECT_TRUE(ph::log::contains("MainScript: no background sprite"));
}

// A room left with its settings popup open (the back key) or during a lift ride: the touch, the
// pause and the frozen time do not follow into the next screen, which has nothing to clear them.
TEST_F(TouchHub, TheRoomsHeldFlagsAndFrozenTimeEndWithItsHub) {
  frames();
  GameManager::Instance().ForUI = true;
  GameManager::Instance().ForMiniGame = true;
  shared_flags::levelMenuPause = true;
  // Time stands still while the hub is destroyed, so its clean-up has to work at a time scale of
  // 0.
  engine.time().timeScale = 0;
  // Destroying the hub's object stands for leaving the room. The flags and the time scale live
  // outside the hub and would otherwise outlast it.
  engine.destroy(*hubObject);
  frames();
  EXPECT_FALSE(GameManager::Instance().ForUI);
  EXPECT_FALSE(GameManager::Instance().ForMiniGame);
  EXPECT_FALSE(shared_flags::levelMenuPause);
  EXPECT_EQ(engine.time().timeScale, 1.0f);
}

TEST(GameManagerFlags, InstanceIsOneObjectAcrossSceneLoads) {
  registerEverything();
  // There is no fixture here, so the test registers the classes and clears the statics itself;
  // values left by an earlier test would otherwise carry over.
  ph::Statics::resetAll();
  ph::Engine engine;
  engine.buildList() = {"first", "second"};
  engine.setSceneBuilder([&](const ph::SceneInfo& s) {
    engine.createObject(s.name + "_root");
    return std::string();
  });
  ASSERT_EQ(engine.loadSceneNow(0), "");
  GameManager* first = &GameManager::Instance();
  first->ForUI = true;
  first->SelectedLevel = 3;
  // Unlike loadSceneNow, this only asks for the scene; the frames that follow carry out the
  // change. The scene name is checked first, so the instance is compared after a real switch.
  ASSERT_TRUE(engine.loadScene(1));
  engine.frame(kDt);
  engine.frame(kDt);
  EXPECT_EQ(engine.currentScene().name, "second");
  EXPECT_EQ(&GameManager::Instance(), first);
  EXPECT_TRUE(GameManager::Instance().ForUI);
  EXPECT_EQ(GameManager::Instance().SelectedLevel, 3);
}

TEST(GameManagerFlags, EverySharedFlagIsListedForTheDump) {
  registerEverything();
  // The classes must be registered before the names are read. The check goes one way: a listed
  // name that is missing fails and is printed, while additional statics pass.
  const auto names = ph::Statics::names();
  for (const char* n : {"GameManager.ForUI",
                        "GameManager.ForMiniGame",
                        "GameManager.ForLift",
                        "GameManager.SelectedLevel",
                        "GameManager.CamerMovement",
                        "GameManager.Tapped",
                        "GameManager.HandlingInstrumentSounds",
                        "CameraController.stop",
                        "MainScript.maxHeightFromCenter",
                        "Game_level_menu_controller.check_pause_is_true",
                        "loading_controller.loadlevelindex",
                        "loading_controller.stop_ads_at_play",
                        "main_menu_canvas_controller.checksettingopenornot",
                        "Tap_object_kitchen.fire_is_playing",
                        "Check_cooker.Im_on_fire",
                        "pressure_cooker_checker.led_is_off",
                        "Birds_AI.target_name",
                        "spoon_drag.onetime",
                        "taget_dart_move.targetlock",
                        "sound_controller.mus",
                        "sound_controller.son"})
    EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
}

}  // namespace
}  // namespace playhouse::test
