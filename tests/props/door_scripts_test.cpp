// Exit doors: the door pictures, the button shown while open, and leaving behind the splash.
#include "splash_fixture.h"

namespace playhouse::test {
namespace {

constexpr glm::vec2 kDoor{4.0f, 0.0f};
constexpr glm::vec2 kButtonPx{1700.0f, 200.0f};

class ExitDoorTest : public SplashFixture {
 protected:
  ExitDoorTest() {
    Engine::LoadScope scope;
    SceneObject& d = engine().createObject("exit_door", &room_->transform());
    d.transform().setPosition({kDoor.x, kDoor.y, 0.0f});
    SceneObject& shut = engine().createObject("door_closed", &d.transform());
    addSprite(shut, 5).picture = Picture::ofShape(ShapeKind::Rect, {1.6f, 3.0f}, {0.6f, 0.4f, 0.2f, 1.0f});
    SceneObject& open = engine().createObject("door_open", &d.transform());
    addSprite(open, 5).picture = Picture::ofShape(ShapeKind::Rect, {1.6f, 3.0f}, {0.2f, 0.15f, 0.1f, 1.0f});
    Button& next = button("next", kButtonPx);
    DoorScripts& door = d.addComponent<DoorScripts>();
    door.openDoor = &open;
    door.closeDoor = &shut;
    door.nextButton = &next;
    door.nextSceneName = "sound_test";
    door.openingSound = "door_open";
    door.closingSound = "door_close";
    door_ = &door;
    sounds_->buttonClick = "click";
  }

  void ready() { seconds(1.2f); }  // the splash has uncovered the scene
  bool isOpen() const { return door_->openDoor->activeSelf() && !door_->closeDoor->activeSelf(); }
  bool buttonShown() const { return door_->nextButton->object().activeSelf(); }

  DoorScripts* door_ = nullptr;
};

TEST_F(ExitDoorTest, StartsShutWithItsSoundAndATapOpensItAndShowsTheButton) {
  frames(1);
  EXPECT_EQ(countPlayed("door_close"), 1);
  EXPECT_FALSE(isOpen());
  EXPECT_FALSE(buttonShown());
  ready();
  tap(kDoor);
  EXPECT_TRUE(isOpen());
  EXPECT_TRUE(buttonShown());
  EXPECT_EQ(countPlayed("door_open"), 1);
  tap(kDoor + glm::vec2(0.0f, 1.2f));
  EXPECT_FALSE(isOpen());
  EXPECT_FALSE(buttonShown());
  EXPECT_EQ(countPlayed("door_close"), 2);
  tap({-3.0f, 0.0f});  // beside the door
  EXPECT_FALSE(isOpen());
}

TEST_F(ExitDoorTest, TwoQuickTapsOpenAndShutItAgain) {
  ready();
  tap(kDoor);
  tap(kDoor);
  EXPECT_FALSE(isOpen());
  EXPECT_FALSE(buttonShown());
  EXPECT_EQ(countPlayed("door_open"), 1);
  EXPECT_EQ(countPlayed("door_close"), 2);
}

TEST_F(ExitDoorTest, TheButtonClosesTheSplashAtOnceAndLoadsTheSceneTwoSecondsLater) {
  ready();
  tap(kDoor);
  tapScreen(kButtonPx);
  EXPECT_EQ(countPlayed("click"), 1);
  EXPECT_EQ(splashState(), "splash_close");
  EXPECT_TRUE(door_->leaving());
  tapScreen(kButtonPx);  // a second press is ignored
  tap(kDoor);            // and so is the door while the scene is left
  EXPECT_EQ(countPlayed("click"), 1);
  EXPECT_TRUE(isOpen());
  seconds(1.8f);
  EXPECT_EQ(engine().currentScene().name, "");
  EXPECT_TRUE(splashCovers());
  seconds(0.2f);
  EXPECT_EQ(engine().currentScene().name, "sound_test");
}

TEST_F(ExitDoorTest, ADoorToASceneTheGameLacksSaysSoAndTheSceneStaysPlayable) {
  door_->nextSceneName = "attic";
  Interactable& ball = item("ball", {-3.0f, 0.0f});
  ready();
  tap(kDoor);
  tapScreen(kButtonPx);
  EXPECT_TRUE(logHas("\"attic\" is not in the build list", "error"));
  EXPECT_FALSE(door_->leaving());
  EXPECT_EQ(splashState(), "splash_open");
  seconds(2.5f);
  EXPECT_FALSE(splashCovers());
  EXPECT_TRUE(picks(glm::vec2(ball.transform().position())));
  tap(kDoor);
  EXPECT_FALSE(isOpen());
}

TEST_F(ExitDoorTest, TapsAreIgnoredWhileAPanelHoldsTheTouch) {
  ready();
  GameManager::Instance().ForUI = true;
  tap(kDoor);
  EXPECT_FALSE(isOpen());
}

TEST_F(ExitDoorTest, ButtonClicksReachNoDoorThatIsGone) {
  ready();
  tap(kDoor);
  engine().destroy(door_->object());
  frames(1);
  Button& next = *engine().findAll<Button>().front();
  next.click();  // a door that is gone hears nothing
  EXPECT_EQ(countPlayed("click"), 0);
}

}  // namespace
}  // namespace playhouse::test
