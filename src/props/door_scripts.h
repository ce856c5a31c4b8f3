#pragma once
// An exit door: a door picture that opens and shuts by a tap. While it is open a button is shown;
// pressing it closes the scene splash and, 2 s later, loads the scene the door leads to.
#include <glm/glm.hpp>
#include <string>

#include "platform/core/core.h"
#include "platform/ui/ui.h"

namespace playhouse {

class DoorScripts : public ph::Behaviour {
  PH_CLASS(DoorScripts, ph::Behaviour)
  ph::Ref<ph::SceneObject> openDoor;   // the open door's picture (with a sprite)
  ph::Ref<ph::SceneObject> closeDoor;  // the shut door's picture (with a sprite)
  ph::Ref<ph::Button> nextButton;      // leaves the scene; shown only while the door is open
  std::string nextSceneName;           // a name of the build list
  std::string openingSound;            // played when the door opens
  std::string closingSound;            // played when it shuts (also on the first frame)

 private:
  bool stop = false;  // the scene is being left; further presses are ignored

 public:
  static constexpr float kLeaveDelay = 2.0f;  // seconds from the press to the load, while the splash closes

  void OnTouchBegin(glm::vec3 screenPosition);  // the touch hub's touch began
  bool leaving() const { return stop; }

  void onEnable() override;
  void onDisable() override;
  void onStart() override;
  void onDestroy() override;

 private:
  void lockTheDoor();
  void openTheDoor();
  void GoToNextScene();
  ph::Routine leave();

  ph::Ref<ph::Button> listening_;  // the button whose clicks GoToNextScene hears
};

// For the content check: what keeps a door or a lift ride from reaching a scene of the content
// folder's build list (content/scenes.json), named or by index; "" when nothing does, or when no
// content folder is known.
std::string sceneProblem(const std::string& name);
std::string sceneProblem(int buildIndex);

}  // namespace playhouse
