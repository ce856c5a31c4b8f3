// Cell doors: the sliding gate, its lights, and the play objects locked behind it.
#include "splash_fixture.h"

namespace playhouse::test {
namespace {

constexpr glm::vec2 kGate{0.0f, 1.0f};  // on the doorway, above the cell's floor

class CellTest : public SplashFixture {
 protected:
  // A cell with its floor area and a toy on its first point; `open` is how it starts.
  CellDoorHandler& cell(bool open) {
    // The scope lasts until the function returns, so the cell, its floor, its toy and all the
    // door's fields are set up inside it.
    Engine::LoadScope scope;
    SceneObject& c = engine().createObject("cell", &room_->transform());
    // Neither area is given a position, so both boxes lie on the cell's centre and a point in one
    // is also in the other.
    auto tapArea = [&](const char* name) -> Collider& {
      SceneObject& o = engine().createObject(name, &c.transform());
      BoxCollider& b = o.addComponent<BoxCollider>();
      b.size = {3.0f, 3.6f};  // both cover the whole doorway
      b.isTrigger = true;
      return b;
    };
    Collider& openState = tapArea("open_state");
    Collider& closeState = tapArea("close_state");
    SceneObject& gate = engine().createObject("gate", &c.transform());
    addSprite(gate, 40);
    SceneObject& green = engine().createObject("green_light", &c.transform());
    SceneObject& red = engine().createObject("red_light", &c.transform());
    floor_ = &area("cell_floor", {0.0f, -1.4f}, {2.4f, 0.6f}, {{-0.6f, 0.0f}, {0.6f, 0.0f}}, 5, &c.transform());
    toy_ = &itemOn("duck", *floor_, 0);

    CellDoorHandler& d = c.addComponent<CellDoorHandler>();
    d.OpenState = &openState;
    d.CloseState = &closeState;
    // The door is given the floor's collider, not the toy. Locking has to reach the toy through
    // the area it stands on.
    d.AreaToEffect = {floor_->object().getComponent<Collider>()};
    d.Gate = &gate.transform();
    d.GreenLight = &green;
    d.Redight = &red;
    d.isOpen = open;
    d.OpenSound = "drawer_open";
    d.CloseSound = "drawer_close";
    // The helpers below read the cell built last. A second call replaces all three pointers, so a
    // test can check one cell at a time.
    door_ = &d;
    return d;
  }

  void opened() { seconds(1.2f); }  // the gate has settled and the splash has uncovered the scene
  float gateX() const { return door_->Gate->localPosition().x; }
  bool green() const { return door_->GreenLight->activeSelf(); }
  bool red() const { return door_->Redight->activeSelf(); }
  bool floorOn() const { return floor_->object().getComponent<Collider>()->enabled(); }
  glm::vec2 toyAt() const { return glm::vec2(toy_->transform().position()); }

  // These do not own what they point to. Once a test destroys the cell they must not be used until
  // cell() has run again.
  CellDoorHandler* door_ = nullptr;
  PlacingObjectData* floor_ = nullptr;
  Interactable* toy_ = nullptr;
};

TEST_F(CellTest, ACellStartingOpenSoundsAndSlidesOpenAndOneStartingShutIsSilentAndLocked) {
  struct Case {
    bool open;
    int openSounds;
    float gateX;
    bool green, red, draggable;
  };
  for (const Case& c : {Case{true, 1, CellDoorHandler::kOpenX, true, false, true},
                        Case{false, 0, CellDoorHandler::kShutX, false, true, false}}) {
    SCOPED_TRACE(c.open ? "starts open" : "starts shut");
    // The record of sounds runs on through both passes, so the second pass, which expects no new
    // opening sound, has to compare with the count at its start.
    const int before = countPlayed("drawer_open");
    CellDoorHandler& d = cell(c.open);
    seconds(0.6f);
    EXPECT_EQ(countPlayed("drawer_open") - before, c.openSounds);
    EXPECT_EQ(countPlayed("drawer_close"), 0);
    EXPECT_NEAR(gateX(), c.gateX, 1e-4f);
    EXPECT_EQ(green(), c.green);
    EXPECT_EQ(red(), c.red);
    EXPECT_EQ(toy_->isAllowToDrag, c.draggable);
    EXPECT_EQ(floorOn(), c.draggable);
    EXPECT_EQ(d.OpenState->object().activeSelf(), c.open);
    EXPECT_EQ(d.CloseState->object().activeSelf(), !c.open);
    // The first cell must go before the next one is built, or two doorways would lie on the same
    // spot.
    engine().destroy(d.object());
    frames(1);
  }
}

TEST_F(CellTest, ATapShutsTheGateAndLocksAtOnceAndTheNextOneFreesOnlyOnceItHasOpened) {
  cell(true);
  opened();
  // Shutting and opening are not mirror images: shutting locks the toy as the gate sets off,
  // opening frees it after the gate has arrived. So the toy cannot be dragged while the gate
  // moves.
  tap(kGate);
  EXPECT_FALSE(toy_->isAllowToDrag) << "locked as the gate starts to move";
  EXPECT_FALSE(floorOn());
  // Both lights are off during the move, so a dark pair tells a moving gate from one at rest.
  EXPECT_FALSE(green());
  EXPECT_FALSE(red());
  EXPECT_EQ(countPlayed("drawer_close"), 0) << "the first closing is silent";
  // If this tap counted, the gate would turn back and would not be found shut half a second later.
  tap(kGate);  // while it moves
  seconds(0.5f);
  EXPECT_NEAR(gateX(), CellDoorHandler::kShutX, 1e-4f);
  EXPECT_TRUE(red());
  EXPECT_TRUE(door_->CloseState->object().activeSelf());

  tap(kGate);
  EXPECT_EQ(countPlayed("drawer_open"), 2) << "one on the first frame, one now";
  EXPECT_FALSE(red());
  seconds(0.3f);
  EXPECT_FALSE(toy_->isAllowToDrag) << "still locked while the gate opens";
  EXPECT_FALSE(green());
  // The checks bracket the end of the slide: at 0.3 seconds the gate is still opening, at 0.55 it
  // must stand at kOpenX.
  seconds(0.25f);
  EXPECT_NEAR(gateX(), CellDoorHandler::kOpenX, 1e-4f);
  EXPECT_TRUE(green());
  EXPECT_TRUE(toy_->isAllowToDrag);
  EXPECT_TRUE(floorOn());

  // This is the second closing. The first was silent, so the count of closing sounds reaches 1
  // here and not 2.
  tap(kGate);
  seconds(0.6f);
  EXPECT_EQ(countPlayed("drawer_close"), 1) << "every later closing sounds";
}

TEST_F(CellTest, ATapOnTheDoorwayTogglesOnceThoughBothTapAreasCoverIt) {
  cell(false);
  opened();
  // The touch point lies in both areas. If each of them acted on it, the gate would be sent back,
  // so the test expects kOpenX and a free toy at the end.
  tap(kGate);
  seconds(0.6f);
  EXPECT_NEAR(gateX(), CellDoorHandler::kOpenX, 1e-4f);
  EXPECT_TRUE(toy_->isAllowToDrag);
  EXPECT_EQ(countPlayed("drawer_close"), 0) << "the shut gate was not shut a second time";
}

TEST_F(CellTest, TapsAreIgnoredWhileAPanelAMiniGameOrADragHoldsTheTouch) {
  cell(true);
  Interactable& ball = item("ball", {-6.0f, 0.0f});
  opened();
  // Each flag is raised for one tap and lowered again, so each has to stop the tap alone. A single
  // accepted tap would leave the gate shut at the end.
  GameManager::Instance().ForUI = true;
  tap(kGate);
  GameManager::Instance().ForUI = false;
  GameManager::Instance().ForMiniGame = true;
  tap(kGate);
  GameManager::Instance().ForMiniGame = false;
  // A drag that passes over the gate: the touch began on the ball.
  press({-6.0f, 0.0f});
  // The ball starts at x = -6, well outside the doorway, which reaches 1.5 to each side. It must
  // still be the selected item when the finger is over the gate.
  moveTo(kGate);
  EXPECT_EQ(ItemMover::selectedItem.get(), &ball.object());
  release();
  seconds(0.6f);
  EXPECT_NEAR(gateX(), CellDoorHandler::kOpenX, 1e-4f);
  EXPECT_TRUE(green());
}

TEST_F(CellTest, APressOnAPlayObjectInTheOpenCellPicksItWhoeverHearsTheTouchFirst) {
  cell(true);
  opened();
  for (bool cellHearsFirst : {false, true}) {
    SCOPED_TRACE(cellHearsFirst ? "the cell hears the touch first" : "the dragger hears it first");
    if (cellHearsFirst) {
      // Switching the dragger off and on puts it behind the cell in the order in which they hear
      // touches, so both orders are tried.
      mover_->setEnabled(false);
      mover_->setEnabled(true);
    }
    press(toyAt());
    EXPECT_EQ(ItemMover::selectedItem.get(), &toy_->object());
    // The green light goes out as soon as the gate moves, so seeing it lit shows that the press
    // did not also work the door.
    EXPECT_TRUE(green());
    release();
    seconds(1.0f);
  }
}

TEST_F(CellTest, TheGateHoldsTheCameraAndTheDraggerOnlyUntilTheFingerLifts) {
  cell(true);
  opened();
  press(kGate);
  EXPECT_TRUE(CameraController::stop);
  EXPECT_TRUE(ItemMover::stop);
  release();
  // Both stops are checked right after the release, so they must end with the touch and not wait
  // for the gate to settle.
  EXPECT_FALSE(CameraController::stop);
  EXPECT_FALSE(ItemMover::stop);
}

TEST_F(CellTest, APlayObjectPutBackBehindTheShutGateCannotBePicked) {
  ground("floor", {0.0f, -2.0f}, 40.0f);
  cell(true);
  opened();
  dragDrop(toyAt(), {-6.0f, -1.0f});
  // The toy must really have left its point, or putting it back later would prove nothing.
  ASSERT_NE(toy_->transform().parent(), floor_->arrayOfPoints[0].get());
  tap(kGate);
  seconds(0.6f);
  // The toy was outside when the gate shut, so the lock must also hold for an object that returns
  // to the area afterwards. toyAt() is read after the reset and gives the place behind the gate.
  toy_->ResetMe();
  frames(1);
  EXPECT_EQ(toy_->transform().parent(), floor_->arrayOfPoints[0].get());
  EXPECT_FALSE(picks(toyAt()));
}

}  // namespace
}  // namespace playhouse::test
