/*
 * Runs a cabin whose doors toggle on a tap and whose two buttons start a timed ride to another
 * scene or back to this one. setCurrentState moves the doors and, with them, the lock on the
 * contents. pressButton shuts the doors and leads to ride, whose routine CallSplash closes the
 * splash and then loads a scene or calls arrive. ForLift in GameManager gates the taps: it is down
 * while the lift gets ready and during a ride, and DelayToOn raises it. riding_ tells onDisable
 * that the scene's input still has to be given back.
 */
#include "props/elevator_handling.h"

#include <algorithm>

#include "audio/sounds.h"
#include "camera/camera.h"
#include "input/input.h"
#include "platform/audio/audio.h"
#include "platform/core/codec.h"
#include "platform/render/render.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "play/play.h"
#include "props/area_lock.h"
#include "props/door_scripts.h"
#include "props/splash_controller.h"
#include "props/props_services.h"

namespace playhouse {

namespace {

constexpr float kDoorTapLock = 1.25f;  // a door tap cannot be repeated sooner
constexpr float kUnlockDelay = 0.1f;   // the contents are freed this long after the doors begin to open
constexpr float kReadyDelay = 2.0f;    // the lift hears no tap this long after it is enabled

using props::playEffect;

// Without an AnimationPlayer the doors do not move, but the callers still lock and free the
// contents.
void playState(ph::SceneObject& o, const ph::AnimationClipRef& clip) {
  if (auto* player = o.getComponent<ph::AnimationPlayer>()) player->play(clip.name);
}

void pulse(ph::Transform& button) {
  // Swings between the resting scale and 1.1, half a second each way, without end.
  ph::tween::scale(button, 1.1f, 0.5f).setEase(ph::Ease::Linear).setLoops(-1, ph::LoopType::Yoyo);
}

}  // namespace

// The timed calls UnlockObjects and WaitForAnimation are looked up by the step names given here,
// so a rename has to be made in both places.
void ElevatorHandling::reflect(ph::ClassBuilder<ElevatorHandling>& c) {
  c.field("currentState", &ElevatorHandling::currentState)
      .field("arrayOfAreaUnderConsidration", &ElevatorHandling::arrayOfAreaUnderConsidration)
      .field("isWorkingIndependently", &ElevatorHandling::isWorkingIndependently)
      .field("isLiftTapped", &ElevatorHandling::isLiftTapped)
      .field("UpButton", &ElevatorHandling::UpButton)
      .field("DownButton", &ElevatorHandling::DownButton)
      .field("SceneToLoadUp", &ElevatorHandling::SceneToLoadUp)
      .field("SceneToLoadDown", &ElevatorHandling::SceneToLoadDown)
      .field("clipsOnOpen", &ElevatorHandling::clipsOnOpen)
      .field("clipsOnClose", &ElevatorHandling::clipsOnClose)
      .field("openingSound", &ElevatorHandling::openingSound)
      .field("closingSound", &ElevatorHandling::closingSound)
      .field("ElevatorDoor", &ElevatorHandling::ElevatorDoor)
      .field("floorDisplay", &ElevatorHandling::floorDisplay)
      .field("floorPictures", &ElevatorHandling::floorPictures)
      .step("OpenTheLocker", &ElevatorHandling::OpenTheLocker)
      .step("CloseTheLocker", &ElevatorHandling::CloseTheLocker)
      .step("LockObjects", &ElevatorHandling::LockObjects)
      .step("UnlockObjects", &ElevatorHandling::UnlockObjects)
      .step("WaitForAnimation", &ElevatorHandling::WaitForAnimation)
      .validate([](const ElevatorHandling& e, std::vector<std::string>& problems) {
        if (!e.object().getComponent<ph::Collider>())
          problems.push_back("the lift needs a 2D collider on its own object: its bounds are the doors' tap area");
        if (!e.object().getComponent<ph::AnimationPlayer>())
          problems.push_back("the lift needs an AnimationPlayer on its own object for clipsOnOpen and clipsOnClose");
        const std::pair<const char*, int> rides[] = {{"SceneToLoadUp", e.SceneToLoadUp},
                                                     {"SceneToLoadDown", e.SceneToLoadDown}};
        // A negative index stands for a ride that ends in this scene, so there is no scene to
        // check.
        for (const auto& [field, index] : rides)
          if (index >= 0)
            if (std::string why = sceneProblem(index); !why.empty())
              problems.push_back(std::string(field) + ": " + why);
        for (const auto& ref : e.arrayOfAreaUnderConsidration)
          if (!ref) problems.push_back("arrayOfAreaUnderConsidration: an entry names no collider");
        const std::pair<const char*, const std::string*> clips[] = {
            {"openingSound", &e.openingSound}, {"closingSound", &e.closingSound}, {"ElevatorDoor", &e.ElevatorDoor}};
        for (const auto& [field, clip] : clips)
          if (!clip->empty())
            if (std::string why = ph::audio::checkClip(*clip); !why.empty())
              problems.push_back(std::string(field) + ": " + why);
      });
}

// Does not compare with the old state: setting open on open doors plays the opening again and
// schedules another unlock.
void ElevatorHandling::setCurrentState(LiftStatus s) {
  currentState = s;
  if (s == LiftStatus::close)
    CloseTheLocker();
  else
    OpenTheLocker();
}

void ElevatorHandling::onEnable() {
  if (isWorkingIndependently) {
    MainScript::OnMouseDown.add(this, &ElevatorHandling::OnTouchBegin);
    MainScript::OnMouseEnded.add(this, &ElevatorHandling::OnTouchEnded);
  }
  // ForLift is shared through GameManager and may still be up from before, so it is lowered before
  // the wait starts. This happens even for a lift that does not listen to the touch hub.
  GameManager::Instance().ForLift = false;
  startRoutine(DelayToOn());
}

void ElevatorHandling::onDisable() {
  MainScript::OnMouseDown.remove(this, &ElevatorHandling::OnTouchBegin);
  MainScript::OnMouseEnded.remove(this, &ElevatorHandling::OnTouchEnded);
  // The ride's sequence stops with the lift; the scene's input must not stay locked behind it.
  if (riding_) {
    riding_ = false;
    lockSceneInput(false);
  }
}

ph::Routine ElevatorHandling::DelayToOn() {
  co_await ph::wait::seconds(kReadyDelay);
  // Releasing the input does not raise ForLift, so that takes the separate step below.
  lockSceneInput(false);
  GameManager::Instance().ForLift = true;
}

void ElevatorHandling::onStart() {
  isLiftTapped = false;
  // Frees the contents on the first frame, ahead of the delayed unlock that OpenTheLocker
  // schedules.
  UnlockObjects();
  if (auto* own = object().getComponent<ph::Collider>()) LiftBounds = own->bounds();
  if (ph::Collider* up = UpButton.get()) {
    // Taken before the pulse starts, so the tap area keeps the button's resting size while the
    // picture grows and shrinks. It also stays where it is if the button moves later.
    UpButtonBounds = up->bounds();
    pulse(up->transform());
  }
  if (ph::Collider* down = DownButton.get()) {
    DownButtonBounds = down->bounds();
    pulse(down->transform());
  }
  // Overwrites a state read from the scene: the lift starts open.
  currentState = LiftStatus::open;
  OpenTheLocker();
  showFloor();
}

void ElevatorHandling::showFloor() {
  ph::Sprite* display = floorDisplay.get();
  // An empty list has to leave here, because last would be -1 and std::clamp requires a low bound
  // that is not above the high one.
  if (!display || floorPictures.empty()) return;
  const int last = int(floorPictures.size()) - 1;
  // With three pictures, level -1 shows picture 0 and level 5 shows picture 2.
  display->picture = floorPictures[std::size_t(std::clamp(GameManager::Instance().SelectedLevel, 0, last))];
}

void ElevatorHandling::update() {
  if (locked_) area_lock::keepItemsLocked(arrayOfAreaUnderConsidration, area_lock::Reach::Everything);
}

void ElevatorHandling::OpenTheLocker() {
  playState(object(), clipsOnOpen);
  // locked_ stays true during this delay, so update goes on holding the contents until
  // UnlockObjects runs.
  invoke("UnlockObjects", kUnlockDelay);
}

void ElevatorHandling::CloseTheLocker() {
  // A pending unlock from an opening moments ago must not free the contents of the shut cabin.
  cancelInvoke("UnlockObjects");
  LockObjects();
  playState(object(), clipsOnClose);
}

void ElevatorHandling::LockObjects() {
  area_lock::setAreasLocked(arrayOfAreaUnderConsidration, true, area_lock::Reach::Everything);
  locked_ = true;
}

// The two steps belong together: with locked_ left true, the next update would lock the contents
// again.
void ElevatorHandling::UnlockObjects() {
  area_lock::setAreasLocked(arrayOfAreaUnderConsidration, false, area_lock::Reach::Everything);
  locked_ = false;
}

void ElevatorHandling::WaitForAnimation() { isLiftTapped = false; }

void ElevatorHandling::OnTouchBegin(glm::vec3 screenPosition) {
  GameManager& gm = GameManager::Instance();
  if (gm.ForUI || ItemMover::selectedItem || ph::ui::pointerOverControl() || ph::ui::selected()) return;
  ph::Camera* cam = ph::Camera::main();
  if (!cam) return;
  const glm::vec2 p(cam->screenToWorld(screenPosition));
  if (!gm.ForLift || area_lock::touchPicksPlayObject(p)) return;

  // The flag keeps the doors from toggling again until WaitForAnimation clears it.
  if (LiftBounds.contains(p) && !isLiftTapped) {
    isLiftTapped = true;
    CameraController::stop = true;
    setCurrentState(currentState == LiftStatus::close ? LiftStatus::open : LiftStatus::close);
    playEffect(ElevatorDoor);
    invoke("WaitForAnimation", kDoorTapLock);
  }
  // Tested after the doors, not instead of them. Where a button lies inside the door area, one
  // touch can toggle the doors first, and pressButton then shuts them whichever way they went.
  if (UpButton && UpButtonBounds.contains(p)) pressButton(+1);
  if (DownButton && DownButtonBounds.contains(p)) pressButton(-1);
}

void ElevatorHandling::pressButton(int direction) {
  if (riding_) return;  // one ride at a time, even if the two buttons' areas overlap
  CameraController::stop = true;
  // No timed call is set here to lower the flag; arrive does it when the ride ends in this scene.
  isLiftTapped = true;
  playEffect(openingSound);
  // Doors that are already shut make no door sound. The test has to come before the assignment
  // below, which loses the old state.
  if (currentState == LiftStatus::open) playEffect(ElevatorDoor);
  currentState = LiftStatus::close;
  CloseTheLocker();
  if (direction > 0)
    GoingUp();
  else
    GoingDown();
}

void ElevatorHandling::OnTouchEnded() {
  const GameManager& gm = GameManager::Instance();
  // During a ride ForUI and ForMiniGame are up, so lifting the finger from a ride button does not
  // set the camera free.
  if (!gm.ForUI && !gm.ForMiniGame && isLiftTapped) CameraController::stop = false;
}

void ElevatorHandling::GoingUp() { ride(+1, SceneToLoadUp); }
void ElevatorHandling::GoingDown() { ride(-1, SceneToLoadDown); }

void ElevatorHandling::lockSceneInput(bool locked) {
  GameManager& gm = GameManager::Instance();
  CameraController::stop = locked;
  ItemMover::stop = locked;
  gm.ForMiniGame = locked;
  gm.ForUI = locked;
  // Only locking changes ForLift. Releasing leaves it down, so the caller decides when the lift
  // hears taps again.
  if (locked) gm.ForLift = false;
}

void ElevatorHandling::ride(int direction, int sceneToLoad) {
  riding_ = true;
  lockSceneInput(true);
  // The level changes when the ride starts, not when it ends: from 2, a ride up makes it 3 at
  // once, and it stays 3 if the load fails. It has no limits here; showFloor clamps it for display
  // only.
  GameManager::Instance().SelectedLevel += direction;
  startRoutine(CallSplash(sceneToLoad));
}

// The splash begins to close 1 s after the press and the ride ends 0.5 + 0.1 + 1.0 = 1.6 s later,
// 2.6 s in all.
ph::Routine ElevatorHandling::CallSplash(int sceneToLoad) {
  co_await ph::wait::seconds(1.0);
  if (SplashController* splash = SplashController::instance.get()) splash->CloseSplash();
  co_await ph::wait::seconds(0.5);
  co_await ph::wait::seconds(0.1);
  co_await ph::wait::seconds(1.0);
  if (sceneToLoad >= 0) {
    // The next scene may have no lift to clear the ride's flags: they end with this scene.
    riding_ = false;
    lockSceneInput(false);
    // Once the load is accepted the routine must end here, since arrive would open the splash on
    // the scene being left.
    if (ph::Engine::get().loadSceneAsync(sceneToLoad)) co_return;
    ph::log::error("ElevatorHandling: " + object().name() + ": scene " + std::to_string(sceneToLoad) +
                   " cannot be reached; the cabin arrives here again");
  }
  arrive();
}

void ElevatorHandling::arrive() {
  // The cabin stops in this scene: the splash opens on it, the doors open, and the lift gets
  // ready as it does when the scene starts.
  riding_ = false;
  isLiftTapped = false;
  showFloor();
  if (SplashController* splash = SplashController::instance.get()) splash->OpenSplash();
  playEffect(ElevatorDoor);
  setCurrentState(LiftStatus::open);
  // A failed load comes here with the input already released, a ride without a scene with it still
  // locked. Locking again makes both wait for DelayToOn, which releases it 2 s later.
  lockSceneInput(true);
  GameManager::Instance().ForLift = false;
  startRoutine(DelayToOn());
}

}  // namespace playhouse
