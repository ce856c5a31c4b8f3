#pragma once
// The lift: a cabin whose doors open and close by a tap, with up and down buttons that start a
// ride. A ride closes the doors, locks the scene's input and closes the scene splash; while the
// doors are shut the cabin's placing areas are off and their play objects cannot be picked up.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/anim/anim.h"
#include "platform/core/core.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"

namespace playhouse {

enum class LiftStatus { open = 0, close = 1 };

}  // namespace playhouse

template <>
struct ph::EnumNames<playhouse::LiftStatus> {
  static constexpr std::pair<const char*, playhouse::LiftStatus> values[] = {{"open", playhouse::LiftStatus::open},
                                                                             {"close", playhouse::LiftStatus::close}};
};

namespace playhouse {

class ElevatorHandling : public ph::Behaviour {
  PH_CLASS(ElevatorHandling, ph::Behaviour)
 private:
  LiftStatus currentState = LiftStatus::open;  // the doors; read and written through CurrentState

 public:
  std::vector<ph::Ref<ph::Collider>> arrayOfAreaUnderConsidration;  // the cabin's placing areas
  bool isWorkingIndependently = true;                               // hears the touch hub

 private:
  ph::ColliderBounds LiftBounds;  // the doors' tap area: the lift's own collider, on the first frame
  bool isLiftTapped = false;      // a door tap or a ride press is being handled

 public:
  ph::Ref<ph::Collider> UpButton;    // may be empty: no ride up
  ph::Ref<ph::Collider> DownButton;  // may be empty: no ride down

 private:
  ph::ColliderBounds UpButtonBounds;    // taken on the first frame
  ph::ColliderBounds DownButtonBounds;  // taken on the first frame

 public:
  int SceneToLoadUp = -1;                  // build index a ride up ends in; -1: the cabin arrives in this scene again
  int SceneToLoadDown = -1;                // the same for a ride down
  ph::AnimationClipRef clipsOnOpen;        // its name is the state that opens the doors
  ph::AnimationClipRef clipsOnClose;       // its name is the state that shuts them
  std::string openingSound;                // played when a ride button is pressed
  std::string closingSound;                // held for the scene; nothing plays it
  std::string ElevatorDoor;                // the door sound
  ph::Ref<ph::Sprite> floorDisplay;        // shows the floor a ride has reached (may be empty)
  std::vector<ph::Picture> floorPictures;  // floor 0 first; floors beyond the list show its ends

  LiftStatus CurrentState() const { return currentState; }
  void setCurrentState(LiftStatus s);  // stores it, then closes or opens the doors

  void OpenTheLocker();     // plays the opening state; frees the cabin's contents 0.1 s later
  void CloseTheLocker();    // locks the contents at once and plays the closing state
  void LockObjects();       // the cabin's play objects cannot be picked; its areas are off
  void UnlockObjects();     // the reverse; run by name as the timed call "UnlockObjects"
  void WaitForAnimation();  // the timed call that ends a door tap's 1.25 s

  void OnTouchBegin(glm::vec3 screenPosition);  // the touch hub's touch began
  void OnTouchEnded();                          // the touch hub's touch ended

  bool riding() const { return riding_; }  // a ride has locked the scene's input and not yet arrived

  void onEnable() override;
  void onDisable() override;
  void onStart() override;
  void update() override;  // keeps what arrives in the shut cabin (a reset, say) locked

 private:
  void GoingUp();
  void GoingDown();
  void ride(int direction, int sceneToLoad);
  void pressButton(int direction);
  ph::Routine DelayToOn();
  ph::Routine CallSplash(int sceneToLoad);
  void arrive();
  void lockSceneInput(bool locked);
  void showFloor();

  bool riding_ = false;
  bool locked_ = false;  // the contents are locked (from closing until 0.1 s after opening)
};

}  // namespace playhouse
