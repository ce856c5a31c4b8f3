// Lockers: a tap opens and closes them; closed, their areas take nothing and their items stay put.
#include "props/room_fixture.h"

namespace playhouse::test {
namespace {

// Puts a shelf inside a wardrobe, a plate on the shelf and a spoon on the floor, then checks what
// the locker's state does to both. Closing switches the shelf's collider off and locks the items
// on it at once; opening frees them after the door has turned, or a tenth of a second later when
// pictures are swapped. Taps, direct calls and the guards on single points all have to agree on
// that state.
class LockerTest : public RoomFixture {
 protected:
  // A wardrobe at the origin with a shelf area (two points, a plate on point 0) inside it.
  LockerObject& wardrobe(bool angleBased, bool hide = false, bool colliderBased = false, bool independent = true) {
    floor_ = &ground({0, -3}, 30);
    shelf_ = &area("shelf", {0, 0}, {2.0f, 0.6f}, {{-0.5f, 0.1f}, {0.5f, 0.1f}});
    plate_ = &item("plate", {-0.5f, 0.1f}, &shelf_->arrayOfPoints[0]->object());
    // The plate is put on its point directly, not dropped there, so the mark of lying in an area
    // is set by hand.
    plate_->ChildOfPAO = true;
    spoon_ = &item("spoon", {4, -2.7f});
    // The spoon may land on the shelf, so when it does not, the closed locker is the reason.
    spoon_->arrayOfAreasToCollideWith.push_back(shelf_->object().getComponent<Collider>());
    plate_->arrayOfAreasToCollideWith.push_back(shelf_->object().getComponent<Collider>());
    Engine::LoadScope scope;
    SceneObject& o = object("wardrobe", {0, 0});
    LockerObject& l = o.addComponent<LockerObject>();
    l.isAngleBased = angleBased;
    l.isToHideAlsoWhenClosed = hide;
    l.isColliderBased = colliderBased;
    l.isWorkingIndependently = independent;
    l.rotationAngleY = 120;
    l.openingSound = "drawer_open";
    l.closingSound = "drawer_close";
    l.arrayOfAreaUnderConsidration.push_back(shelf_->object().getComponent<Collider>());
    if (angleBased) {
      sprite(o, {2.4f, 3.0f}, 20);
      box(o, {2.4f, 3.0f});
    } else {
      // The closed picture covers x from -1.2 to 1.2 and the open ones lie outside it, from 1.2 to
      // 2.0 on either side. A tap at x = 0 can therefore hit just the closed picture, and one at x
      // = 1.6 just the right open one.
      SceneObject& closed = object("closed", {0, 0}, &o);
      sprite(closed, {2.4f, 3.0f}, 20);
      // Without these colliders a tap is matched against the visible pictures themselves.
      if (colliderBased) box(closed, {2.4f, 3.0f}).isTrigger = true;
      SceneObject& left = object("open_left", {-1.6f, 0}, &o);
      sprite(left, {0.8f, 3.0f}, 20);
      SceneObject& right = object("open_right", {1.6f, 0}, &o);
      sprite(right, {0.8f, 3.0f}, 20);
      if (colliderBased) {
        box(left, {0.8f, 3.0f}).isTrigger = true;
        box(right, {0.8f, 3.0f}).isTrigger = true;
      }
      left.setActive(false);
      right.setActive(false);
      l.CloseStateImage = &closed;
      l.OpenStateImage = {&left, &right};
    }
    return l;
  }
  // Reads the selection while the finger is still down, then lets go and waits half a second. On a
  // closed wardrobe the press is also a tap on the door and sets it opening.
  bool picked(Interactable& it) {
    const glm::vec2 at(it.transform().position());
    press(at);
    const bool got = ItemMover::selectedItem.get() == &it.object();
    release();
    seconds(0.5f);
    return got;
  }
  std::vector<std::string> tapClips(glm::vec2 at) {
    const std::size_t from = playCount();
    tap(at);
    return clipsSince(from);
  }

  SceneObject* floor_ = nullptr;
  PlacingObjectData* shelf_ = nullptr;
  Interactable* plate_ = nullptr;
  Interactable* spoon_ = nullptr;
};

TEST_F(LockerTest, AnAngleLockerStartsClosedSilentlyAndFreesItsPlateOnlyOnceTheDoorHasTurned) {
  LockerObject& l = wardrobe(true);
  const std::size_t from = playCount();
  frames(1);
  EXPECT_TRUE(clipsSince(from).empty());
  EXPECT_EQ(l.CurrentState(), lockerState::close);
  EXPECT_FALSE(plate_->isAllowToDrag);
  EXPECT_FALSE(shelf_->object().getComponent<Collider>()->enabled());
  // Lets the start's closing come to rest before the first tap, since a tap during a turn is
  // ignored.
  seconds(1.1f);

  EXPECT_EQ(tapClips({0, 1.2f}), std::vector<std::string>{"drawer_open"});
  EXPECT_EQ(l.CurrentState(), lockerState::open);
  seconds(0.5f);
  EXPECT_FALSE(plate_->isAllowToDrag);  // still turning
  // About 1.1 s after the tap the turn is over; at 0.5 s the plate was still locked.
  seconds(0.6f);
  EXPECT_NEAR(l.transform().localEulerAngles().y, 120.0f, 0.01f);
  EXPECT_TRUE(plate_->isAllowToDrag);
  EXPECT_TRUE(shelf_->object().getComponent<Collider>()->enabled());

  EXPECT_EQ(tapClips({0, 1.2f}), std::vector<std::string>{"drawer_close"});
  EXPECT_FALSE(plate_->isAllowToDrag);  // locked the moment it starts closing
  seconds(1.1f);
  // A closed door may read as 0 or as a hair under 360. Adding 1 before the remainder brings both
  // next to 1: 0 gives 1, and 359.995 gives 0.995.
  EXPECT_NEAR(std::fmod(l.transform().localEulerAngles().y + 1.0f, 360.0f), 1.0f, 0.01f);
}

TEST_F(LockerTest, TwoTapsWithinTheTurnTurnOnce) {
  LockerObject& l = wardrobe(true);
  frames(1);
  seconds(1.1f);
  tap({0, 1.2f});
  seconds(0.3f);
  // Had this tap counted, the door would be closing again and the angle below would not reach 120.
  tap({0, 1.2f});
  EXPECT_EQ(l.CurrentState(), lockerState::open);
  seconds(1.0f);
  EXPECT_NEAR(l.transform().localEulerAngles().y, 120.0f, 0.01f);
  EXPECT_FALSE(CameraController::stop);
}

TEST_F(LockerTest, AClosedLockerKeepsItsPlateFromBeingPickedAndTakesNothingUntilItOpens) {
  LockerObject& l = wardrobe(true);
  frames(1);
  seconds(1.1f);
  // A spoon dropped on the closed shelf does not land there.
  press({4, -2.7f});
  // Aimed at the shelf's free second point, so an occupied place cannot be what turns the spoon
  // away.
  dragTo({4, -2.7f}, {0.5f, 0.1f});
  EXPECT_FALSE(spoon_->ChildOfPAO);
  // A press on the plate picks nothing: it is a tap on the wardrobe, which opens.
  press({-0.5f, 0.1f});
  EXPECT_FALSE(ItemMover::selectedItem);
  release();
  EXPECT_EQ(l.CurrentState(), lockerState::open);
  seconds(1.1f);
  EXPECT_TRUE(picked(*plate_));
  EXPECT_EQ(l.CurrentState(), lockerState::open);  // the press that picks the plate is no tap on the wardrobe
}

TEST_F(LockerTest, AnImageLockerShowsItsOpenPicturesAtOnceAndFreesItsItemsATenthLater) {
  LockerObject& l = wardrobe(false);
  frames(1);
  SceneObject& closed = *l.CloseStateImage;
  std::vector<std::string> clips = tapClips({0, 1.2f});
  EXPECT_EQ(clips, std::vector<std::string>{"drawer_open"});
  // Opening writes this word to the log, and the test holds the locker to it exactly.
  EXPECT_TRUE(log::contains("jere"));
  EXPECT_FALSE(closed.activeSelf());
  EXPECT_TRUE(l.OpenStateImage[0]->activeSelf());
  EXPECT_TRUE(l.OpenStateImage[1]->activeSelf());
  EXPECT_FALSE(plate_->isAllowToDrag);
  seconds(0.1f);
  EXPECT_TRUE(plate_->isAllowToDrag);

  tap({0, 1.2f});  // where the closed picture was: no open picture there
  EXPECT_EQ(l.CurrentState(), lockerState::open);
  EXPECT_EQ(tapClips({1.6f, 1.2f}), std::vector<std::string>{"drawer_close"});
  EXPECT_TRUE(closed.activeSelf());
  EXPECT_FALSE(l.OpenStateImage[1]->activeSelf());
  // Locking has no delay, unlike freeing: it must hold as soon as the closed picture is back.
  EXPECT_FALSE(plate_->isAllowToDrag);
}

TEST_F(LockerTest, AColliderBasedLockerIgnoresAPictureWhoseColliderIsOff) {
  LockerObject& l = wardrobe(false, false, true);
  frames(1);
  // The closed picture stays visible, so this shows that the collider and not the picture decides
  // in this mode.
  l.CloseStateImage->getComponent<Collider>()->setEnabled(false);
  tap({0, 1.2f});
  EXPECT_EQ(l.CurrentState(), lockerState::close);
  l.CloseStateImage->getComponent<Collider>()->setEnabled(true);
  tap({0, 1.2f});
  EXPECT_EQ(l.CurrentState(), lockerState::open);
}

TEST_F(LockerTest, AHidingLockerTakesItsAreasAwayAndBringsThemBackWithTheirItemsFree) {
  LockerObject& l = wardrobe(true, true);
  frames(1);
  EXPECT_FALSE(shelf_->object().activeSelf());
  seconds(1.1f);
  tap({0, 1.2f});
  seconds(1.1f);
  EXPECT_TRUE(shelf_->object().activeSelf());
  EXPECT_TRUE(plate_->isAllowToDrag);
  // Called directly, without a tap. The area disappears at once and does not wait for the door to
  // turn.
  l.CloseTheLocker();
  EXPECT_FALSE(shelf_->object().activeSelf());
}

TEST_F(LockerTest, APointGuardLocksAnItemPutBackWhileClosed) {
  LockerObject& l = wardrobe(true);
  {
    Engine::LoadScope scope;
    // The guard sits on the shelf's second point alone and reads the locker's state through
    // myLocker.
    shelf_->arrayOfPoints[1]->object().addComponent<ForHandlingLockerOnReset>().myLocker = &l;
  }
  frames(1);
  seconds(1.1f);
  // The spoon is reset onto the guarded point while the locker is closed.
  spoon_->transform().setParent(shelf_->arrayOfPoints[1].get(), false);
  // The spoon is put on the point by hand while the locker is already closed, so the lock made at
  // closing did not include it; the guard has to add it.
  spoon_->transform().setLocalPosition({0, 0, 0});
  frames(1);
  EXPECT_FALSE(spoon_->isAllowToDrag);
  EXPECT_FALSE(picked(*spoon_));
  // The press inside picked() has already set the door opening, and half a second later this tap
  // falls within the turn and is ignored. It does not close the wardrobe again.
  tap({0, 1.4f});
  seconds(1.1f);
  EXPECT_TRUE(picked(*spoon_));
}

TEST_F(LockerTest, APlateResetOntoItsGuardedPointWhileClosedStaysLockedUntilTheLockerOpens) {
  LockerObject& l = wardrobe(true);
  {
    Engine::LoadScope scope;
    shelf_->arrayOfPoints[0]->object().addComponent<ForHandlingLockerOnReset>().myLocker = &l;
  }
  frames(1);
  seconds(1.1f);
  l.OpenTheLocker();
  seconds(1.1f);
  press({-0.5f, 0.1f});
  // An ASSERT, because the rest needs the plate to leave the shelf.
  ASSERT_EQ(ItemMover::selectedItem.get(), &plate_->object());
  dragTo({-0.5f, 0.1f}, {5, -2.7f});  // out onto the floor
  // The plate lies on the floor as the locker closes, so it is not locked with the shelf's
  // contents. Its later return to the guarded point must lock it.
  l.setCurrentState(lockerState::close);
  seconds(1.1f);
  plate_->ResetMe();  // back onto its point inside the closed locker
  frames(1);
  EXPECT_EQ(plate_->transform().parent(), shelf_->arrayOfPoints[0].get());
  EXPECT_FALSE(plate_->isAllowToDrag);
  l.setCurrentState(lockerState::open);
  seconds(1.1f);
  EXPECT_TRUE(plate_->isAllowToDrag);
}

TEST_F(LockerTest, ADependentLockerIgnoresTapsAndFollowsItsState) {
  LockerObject& l = wardrobe(true, false, false, false);
  frames(1);
  seconds(1.1f);
  tap({0, 1.2f});
  EXPECT_EQ(l.CurrentState(), lockerState::close);
  // A dependent locker moves when its state is set from outside, with the same turn and the same
  // freeing of its items as after a tap.
  l.setCurrentState(lockerState::open);
  seconds(1.1f);
  EXPECT_TRUE(plate_->isAllowToDrag);
}

TEST_F(LockerTest, TapsWhileAPanelOrADragHoldsTheTouchDoNothing) {
  LockerObject& l = wardrobe(true);
  frames(1);
  seconds(1.1f);
  GameManager::Instance().ForUI = true;
  tap({0, 1.2f});
  // Raised before ForUI is lowered, so there is no moment without a hold. The first tap meets
  // ForUI alone and the second ForMiniGame alone, which tests each flag by itself.
  GameManager::Instance().ForMiniGame = true;
  GameManager::Instance().ForUI = false;
  tap({0, 1.2f});
  GameManager::Instance().ForMiniGame = false;
  EXPECT_EQ(l.CurrentState(), lockerState::close);
  // The third hold is a drag in progress, here with the spoon as the selected item.
  ItemMover::selectedItem = &spoon_->object();
  tap({0, 1.2f});
  ItemMover::selectedItem.reset();
  EXPECT_EQ(l.CurrentState(), lockerState::close);
}

TEST_F(LockerTest, ALockerMadeDependentAfterSubscribingLeavesTheHubWhenItGoes) {
  LockerObject& l = wardrobe(true);
  frames(1);
  // The locker signed on to the touch hub in the first frame, while it was still independent.
  // Signing off must not depend on what this flag says at the end, or a handler of the destroyed
  // locker would stay on the hub.
  l.isWorkingIndependently = false;
  engine().destroy(l.object());
  frames(1);
  tap({0, 1.2f});
  // One handler remains, and the tap before this must not reach the destroyed locker.
  EXPECT_EQ(MainScript::OnMouseDown.size(), 1u);
}

}  // namespace
}  // namespace playhouse::test
