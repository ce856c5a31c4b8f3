#pragma once
// A locker: a wardrobe or cupboard that a tap opens and closes. While it is closed the placing
// areas inside take nothing and their play objects cannot be picked up (optionally the areas are
// hidden); opening frees them once the door has finished opening. Angle-based, the locker's own
// transform is the door and turns about the vertical axis; image-based, closed and open pictures
// take turns and their sprites (or colliders) are the tap areas.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"

namespace playhouse {

enum class lockerState { open = 0, close = 1 };

}  // namespace playhouse

template <>
struct ph::EnumNames<playhouse::lockerState> {
  static constexpr std::pair<const char*, playhouse::lockerState> values[] = {{"open", playhouse::lockerState::open},
                                                                              {"close", playhouse::lockerState::close}};
};

namespace playhouse {

class LockerObject : public ph::Behaviour {
  PH_CLASS(LockerObject, ph::Behaviour)
 private:
  lockerState currentState = lockerState::close;

 public:
  std::vector<ph::Ref<ph::Collider>> arrayOfAreaUnderConsidration;  // the areas (and other colliders) inside
  bool isToHideAlsoWhenClosed = false;                              // closing also hides those colliders' objects
  bool isWorkingIndependently = true;  // hears the touch hub; false: driven through CurrentState only
  bool isAngleBased = true;            // the door turns (true) or pictures take turns (false)
  float rotationAngleY = 0;            // open angle about the vertical axis, degrees

 private:
  float defaultRotationY = 0;  // the closed angle, taken on the first frame
  bool stop = false;           // a turn is running; taps are ignored

 public:
  std::vector<ph::Ref<ph::SceneObject>> OpenStateImage;  // the open pictures (image-based)
  ph::Ref<ph::SceneObject> CloseStateImage;              // the closed picture (image-based)

 private:
  std::vector<ph::Bounds> openStateBound;  // tap areas of the open pictures, taken when created
  ph::Bounds closeStateBound;              // tap area of the closed picture

 public:
  bool isColliderBased = false;  // tap areas from the pictures' colliders, which must be live to count
  std::string openingSound;      // played when it opens
  std::string closingSound;      // played when it closes, except the first time

 private:
  bool isfirst = false;  // the first (silent) closing has happened

 public:
  lockerState CurrentState() const { return currentState; }
  void setCurrentState(lockerState s);  // stores it, then closes or opens
  void OpenTheLocker();
  void CloseTheLocker();
  void LockObjects();  // the contents cannot be picked up and the areas take nothing

  void OnTouchBegin(glm::vec3 screenPosition);  // the touch hub's touch began
  void OnTouchEnded();                          // the touch hub's touch ended

  void onCreate() override;
  void onStart() override;
  void onEnable() override;
  void onDisable() override;

 private:
  void UnlockObjects();  // also run as the timed call "UnlockObjects"
  void setContents(bool free);
  void turnTo(float angleY, bool unlockWhenDone);
};

}  // namespace playhouse
