#pragma once
// A small play scene with its splash (the shipped "scene_splash" template), for the props that
// cover the scene or leave it: the lift, the cell doors and the exit doors.
#include <string>

#include "platform/ui/ui.h"
#include "play/play_fixture.h"
#include "props/props.h"

namespace playhouse::test {

class SplashFixture : public PlayFixture {
 protected:
  SplashFixture();

  SplashController& splash() { return *splash_; }
  std::string splashState() const;  // the splash's animation state
  bool splashCovers() const;        // the curtain hides the middle of the screen
  ph::Button& button(const std::string& name, glm::vec2 centrePx, glm::vec2 sizePx = {200, 200});
  void tap(glm::vec2 world);         // finger down, one frame, up, one frame
  void tapScreen(glm::vec2 pixels);  // the same at a screen point
  bool picks(glm::vec2 world);       // a press there picks something up (the finger lifts again)
  Interactable& itemOn(const std::string& name, PlacingObjectData& area, int point);  // on that point

  ph::Ref<ph::SceneObject> canvas_;
  ph::Ref<SplashController> splash_;
};

bool logHas(const std::string& text, const std::string& level = "");  // a captured log line contains it
int countPlayed(const std::string& clip);

}  // namespace playhouse::test
