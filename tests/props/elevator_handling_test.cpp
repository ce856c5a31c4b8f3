// The lift: door taps, the cabin's lock, the ride behind the splash and its timing.
#include <cmath>

#include "splash_fixture.h"

namespace playhouse::test {
namespace {

constexpr glm::vec2 kDoors{0.0f, 1.0f};  // inside the cabin, above its floor
constexpr glm::vec2 kUp{3.0f, 0.6f};
constexpr glm::vec2 kDown{3.0f, -0.6f};

// Builds a lift whose trigger box spans x from -1.2 to 1.2, with a cabin area inside it and the
// teddy on the area's first point. The two ride buttons stand at x = 3, well outside that box, so
// a tap on a button cannot also be a tap on the doors. The tests then drive everything by touch
// and by elapsed time, and the lift's time limits decide how long each wait has to be.
class LiftTest : public SplashFixture {
 protected:
  LiftTest() {
    ground("floor", {0.0f, -2.0f}, 40.0f);
    Engine::LoadScope scope;
    SceneObject& lift = engine().createObject("lift", &room_->transform());
    BoxCollider& bounds = lift.addComponent<BoxCollider>();
    bounds.size = {2.4f, 3.6f};
    bounds.isTrigger = true;
    lift.addComponent<AnimationPlayer>().clips = {{"lift_open", {}}, {"lift_close", {}}};
    for (const char* door : {"door_left", "door_right"}) addSprite(engine().createObject(door, &lift.transform()), 30);
    cabin_ = &area("cabin_floor", {0.0f, -1.4f}, {2.0f, 0.6f}, {{-0.5f, 0.0f}, {0.5f, 0.0f}}, 5, &lift.transform());
    teddy_ = &itemOn("teddy", *cabin_, 0);
    allow(*teddy_, *cabin_);

    ElevatorHandling& e = lift.addComponent<ElevatorHandling>();
    // The shut doors lock the cabin through this list: its collider goes off and the teddy on its
    // point can no longer be dragged.
    e.arrayOfAreaUnderConsidration = {cabin_->object().getComponent<Collider>()};
    e.UpButton = &button3d("up", kUp);
    e.DownButton = &button3d("down", kDown);
    // The clip names must match those given to the AnimationPlayer above; a test reads
    // "lift_close" back as its current state.
    e.clipsOnOpen = {"lift_open", {}};
    e.clipsOnClose = {"lift_close", {}};
    // The tests count these two sounds to tell a ride from a door movement: "bell" sounds for a
    // ride, "whoosh" when the doors move.
    e.openingSound = "bell";
    e.ElevatorDoor = "whoosh";
    lift_ = &e;
  }

  Collider& button3d(const std::string& name, glm::vec2 pos) {
    SceneObject& o = engine().createObject(name, &room_->transform());
    o.transform().setPosition({pos.x, pos.y, 0.0f});
    addSprite(o, 12);
    BoxCollider& c = o.addComponent<BoxCollider>();
    c.size = {0.8f, 0.8f};
    c.isTrigger = true;
    return c;
  }

  void ready() { seconds(2.05f); }  // the lift hears taps from 2 s after it is enabled
  glm::vec2 teddyAt() const { return glm::vec2(teddy_->transform().position()); }
  bool cabinAreaOn() const { return cabin_->object().getComponent<Collider>()->enabled(); }
  // True when all four holds are up and ForLift is down. A false result says just that at least
  // one of the five differs, so the tests that need the input wholly free check the four holds
  // themselves.
  bool inputLocked() const {
    const GameManager& gm = GameManager::Instance();
    return gm.ForUI && gm.ForMiniGame && ItemMover::stop && CameraController::stop && !gm.ForLift;
  }

  ElevatorHandling* lift_ = nullptr;
  PlacingObjectData* cabin_ = nullptr;
  Interactable* teddy_ = nullptr;
};

TEST_F(LiftTest, IgnoresTapsForTwoSecondsThenClearsTheFlagsItWaitedFor) {
  frames(1);
  EXPECT_FALSE(GameManager::Instance().ForLift);
  tap(kDoors);
  EXPECT_EQ(lift_->CurrentState(), LiftStatus::open);

  seconds(1.0f);  // another class raises the flags meanwhile: the lift's start clears them all
  GameManager::Instance().ForUI = true;
  GameManager::Instance().ForMiniGame = true;
  ItemMover::stop = true;
  CameraController::stop = true;
  // With the first frame, the tap and the second before it, this wait ends just past the 2 s mark.
  seconds(1.0f);
  const GameManager& gm = GameManager::Instance();
  EXPECT_TRUE(gm.ForLift);
  EXPECT_FALSE(gm.ForUI || gm.ForMiniGame || ItemMover::stop || CameraController::stop);

  tap(kDoors);
  EXPECT_EQ(lift_->CurrentState(), LiftStatus::close);
}

TEST_F(LiftTest, ShutDoorsLockTheCabinAndADoorTapWaitsOneAndAQuarterSeconds) {
  ready();
  EXPECT_TRUE(teddy_->isAllowToDrag);
  tap(kDoors);
  EXPECT_EQ(lift_->CurrentState(), LiftStatus::close);
  EXPECT_EQ(countPlayed("whoosh"), 1);
  EXPECT_FALSE(teddy_->isAllowToDrag);
  EXPECT_FALSE(cabinAreaOn());
  // Without an Animator system the left side is an empty string, so the check fails instead of
  // being skipped.
  EXPECT_EQ(engine().system<Animator>() ? lift_->object().getComponent<AnimationPlayer>()->currentState() : "",
            "lift_close");

  // The teddy stands inside the lift's trigger box, which is why a press on it counts as a door
  // tap too.
  EXPECT_FALSE(picks(teddyAt()));  // also a door tap 0.03 s after the first: ignored
  EXPECT_EQ(lift_->CurrentState(), LiftStatus::close);
  EXPECT_EQ(teddy_->transform().parent(), cabin_->arrayOfPoints[0].get());

  // The first tap takes about 0.03 s and picks() about 1 s, so this wait passes the 1.25 s limit
  // by a narrow margin. A shorter one would make the next door tap go unheard.
  seconds(0.25f);  // 1.3 s after the first tap
  tap(kDoors);
  EXPECT_EQ(lift_->CurrentState(), LiftStatus::open);
  EXPECT_FALSE(teddy_->isAllowToDrag) << "freed only 0.1 s after the doors begin to open";
  seconds(0.1f);
  EXPECT_TRUE(teddy_->isAllowToDrag);
  EXPECT_TRUE(cabinAreaOn());
  seconds(1.3f);
  EXPECT_TRUE(picks(teddyAt()));
}

TEST_F(LiftTest, APressOnAPlayObjectInTheOpenCabinPicksItAndLeavesTheDoors) {
  // Both orders of hearing the touch must give the same result: the teddy is picked and the doors
  // stay open.
  for (bool liftHearsFirst : {false, true}) {
    SCOPED_TRACE(liftHearsFirst ? "the lift hears the touch first" : "the dragger hears it first");
    if (liftHearsFirst) {  // the dragger signs on to the touch hub again, after the lift
      mover_->setEnabled(false);
      mover_->setEnabled(true);
    }
    ready();
    press(teddyAt());
    EXPECT_EQ(ItemMover::selectedItem.get(), &teddy_->object());
    EXPECT_EQ(lift_->CurrentState(), LiftStatus::open);
    release();
    seconds(1.0f);
    // An ASSERT, because the second turn of the loop presses the teddy in the cabin again and
    // needs it back on its point.
    ASSERT_EQ(teddy_->transform().parent(), cabin_->arrayOfPoints[0].get()) << "dropped back onto its point";
  }
}

TEST_F(LiftTest, RideUpClosesTheSplashAndTheCabinArrivesWithTheTeddyStillInside) {
  ready();
  EXPECT_EQ(splashState(), "splash_open");
  tap(kUp);  // pressed in the tap's first frame
  EXPECT_EQ(countPlayed("bell"), 1);
  EXPECT_EQ(countPlayed("whoosh"), 1) << "the doors were open";
  EXPECT_EQ(lift_->CurrentState(), LiftStatus::close);
  EXPECT_EQ(GameManager::Instance().SelectedLevel, 1);
  EXPECT_TRUE(inputLocked());
  EXPECT_FALSE(teddy_->isAllowToDrag);

  // Taps during the ride change nothing.
  tap(kDoors);
  tap(kDown);
  EXPECT_EQ(lift_->CurrentState(), LiftStatus::close);
  EXPECT_EQ(GameManager::Instance().SelectedLevel, 1);
  EXPECT_EQ(countPlayed("bell"), 1);

  // The three taps since the press have used about 0.1 s, hence 0.85 s here for 0.95 s in all.
  seconds(0.85f);  // 0.95 s after the press
  EXPECT_EQ(splashState(), "splash_open") << "the splash closes 1 s after the press";
  seconds(0.1f);
  EXPECT_EQ(splashState(), "splash_close");
  EXPECT_FALSE(picks(teddyAt()));  // 2.1 s after the press
  EXPECT_TRUE(lift_->riding());
  EXPECT_TRUE(splashCovers());
  EXPECT_EQ(lift_->CurrentState(), LiftStatus::close);

  seconds(0.4f);
  EXPECT_TRUE(lift_->riding()) << "2.5 s after the press";
  // 2.5 s + 0.15 s = 2.65 s, just past the arrival.
  seconds(0.15f);  // 2.6 s after the press the cabin arrives here again
  EXPECT_FALSE(lift_->riding());
  EXPECT_EQ(splashState(), "splash_open");
  EXPECT_EQ(lift_->CurrentState(), LiftStatus::open);
  EXPECT_EQ(teddy_->transform().parent(), cabin_->arrayOfPoints[0].get());
  EXPECT_TRUE(inputLocked()) << "the input is free 2 s after the arrival, as on the scene's start";
  seconds(2.05f);
  EXPECT_FALSE(inputLocked());
  EXPECT_FALSE(splashCovers());
  EXPECT_TRUE(picks(teddyAt()));
}

TEST_F(LiftTest, RideDownToAnotherSceneLoadsItWithTheInputFree) {
  lift_->SceneToLoadDown = engine().sceneIndex("sound_test");
  // Stops here if the scene is not found, as the ride would then test something else.
  ASSERT_GE(lift_->SceneToLoadDown, 0);
  ready();
  tap(kDown);
  EXPECT_EQ(GameManager::Instance().SelectedLevel, -1);
  // With the tap this is about 2.53 s after the press, still short of the 2.6 s at which the ride
  // ends; the 0.3 s below goes past it. After the load the checks use the engine and the global
  // flags, and no pointer into the room that was left.
  seconds(2.5f);
  EXPECT_NE(engine().currentScene().name, "sound_test");
  seconds(0.3f);
  EXPECT_EQ(engine().currentScene().name, "sound_test");
  const GameManager& gm = GameManager::Instance();
  EXPECT_FALSE(gm.ForUI || gm.ForMiniGame || ItemMover::stop || CameraController::stop);
}

TEST_F(LiftTest, RideToASceneOutsideTheBuildListArrivesHereAgain) {
  // An index that no scene has: the ride logs an error naming it and falls back to arriving in the
  // same scene, where the input must still come free.
  lift_->SceneToLoadUp = 999;
  ready();
  tap(kUp);
  seconds(2.7f);
  EXPECT_TRUE(logHas("999", "error"));
  EXPECT_EQ(splashState(), "splash_open");
  EXPECT_EQ(lift_->CurrentState(), LiftStatus::open);
  seconds(2.05f);
  EXPECT_FALSE(inputLocked());
}

TEST_F(LiftTest, ARideRightAfterTheDoorsOpenKeepsTheCabinLocked) {
  ready();
  tap(kDoors);  // shut
  seconds(1.3f);
  tap(kDoors);  // open: the contents would be freed 0.1 s later
  // The door tap takes about 0.03 s, so this press comes before the 0.1 s release of the contents
  // is due. By the check 0.3 s later that release would have unlocked the teddy if the ride did
  // not win over it.
  tap(kUp);
  seconds(0.3f);
  EXPECT_EQ(lift_->CurrentState(), LiftStatus::close);
  EXPECT_FALSE(teddy_->isAllowToDrag);
  EXPECT_FALSE(cabinAreaOn());
}

TEST_F(LiftTest, APlayObjectPutBackOntoAPointOfTheShutCabinCannotBePicked) {
  ready();
  dragDrop(teddyAt(), {-6.0f, -1.0f});  // out of the cabin, onto the floor
  // Were the teddy still on its point, the reset below would prove nothing.
  ASSERT_NE(teddy_->transform().parent(), cabin_->arrayOfPoints[0].get());
  tap(kDoors);
  EXPECT_EQ(lift_->CurrentState(), LiftStatus::close);
  // The teddy was outside when the doors shut, so it was not locked with the cabin; the lock has
  // to come from its return.
  teddy_->ResetMe();  // as a put-away mat does
  frames(1);
  EXPECT_EQ(teddy_->transform().parent(), cabin_->arrayOfPoints[0].get());
  EXPECT_FALSE(teddy_->isAllowToDrag);
  EXPECT_FALSE(picks(teddyAt()));
  // Together with the second or so spent in picks(), this passes the 1.25 s that a door tap has to
  // wait.
  seconds(0.3f);
  tap(kDoors);
  seconds(0.15f);
  EXPECT_TRUE(teddy_->isAllowToDrag);
}

TEST_F(LiftTest, TheFloorDisplayShowsTheFloorARideReaches) {
  Sprite* made = nullptr;
  {
    Engine::LoadScope scope;
    made = &addSprite(engine().createObject("display", &room_->transform()), 50);
  }
  Sprite& display = *made;
  lift_->floorDisplay = &display;
  lift_->floorPictures = {Picture::ofEmoji("0️⃣"), Picture::ofEmoji("1️⃣")};
  ready();
  EXPECT_EQ(display.picture, Picture::ofEmoji("0️⃣"));
  struct Ride {
    glm::vec2 button;
    const char* shows;  // the list's ends stand for the floors beyond it
  };
  // Starting from level 0, the rides reach 1, 2, 1, 0 and -1. With two pictures, level 2 shows the
  // last one and level -1 the first, so the display reads 1, 1, 1, 0, 0 while SelectedLevel itself
  // goes beyond the list.
  for (const Ride& r : {Ride{kUp, "1️⃣"}, Ride{kUp, "1️⃣"}, Ride{kDown, "1️⃣"}, Ride{kDown, "0️⃣"},
                        Ride{kDown, "0️⃣"}}) {
    tap(r.button);
    seconds(2.7f);  // arrived
    EXPECT_EQ(display.picture, Picture::ofEmoji(r.shows)) << GameManager::Instance().SelectedLevel;
    // The input stays locked for 2 s after an arrival; without this wait the next button tap would
    // be ignored.
    seconds(2.05f);
  }
  EXPECT_EQ(GameManager::Instance().SelectedLevel, -1);
}

TEST_F(LiftTest, TheRideButtonsPulseForEver) {
  Transform& up = lift_->UpButton->transform();
  seconds(0.5f);
  EXPECT_NEAR(up.localScale().x, 1.1f, 0.01f);
  seconds(0.5f);
  EXPECT_NEAR(up.localScale().x, 1.0f, 0.01f);
  // One pulse takes 1 s: up to 1.1 at the half second and back to 1.0. At 11.25 s the button is a
  // quarter into its twelfth pulse, halfway up, which gives 1.05.
  seconds(10.25f);
  EXPECT_NEAR(up.localScale().y, 1.05f, 0.01f);
}

TEST_F(LiftTest, ALiftTurnedOffDuringARideLeavesTheInputFree) {
  ready();
  tap(kUp);
  seconds(0.5f);
  // Half a second into the ride the holds are up and the arrival that would release them can no
  // longer come, so turning the lift off has to release them.
  lift_->object().setActive(false);
  const GameManager& gm = GameManager::Instance();
  EXPECT_FALSE(gm.ForUI || gm.ForMiniGame || ItemMover::stop || CameraController::stop);
}

}  // namespace
}  // namespace playhouse::test
