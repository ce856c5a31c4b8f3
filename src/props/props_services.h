#pragma once
// Internal: the game's shared flags and players in the words of the props.
#include <glm/glm.hpp>
#include <string>

#include "platform/core/core.h"

namespace playhouse::props {

glm::vec3 screenToWorld(glm::vec3 screen);  // through the main camera, depth 0; the point itself without one
bool uiRaised();                            // GameManager.ForUI
bool uiOrMiniGame();                        // GameManager.ForUI or ForMiniGame
bool dragging();                            // ItemMover.selectedItem is set
void setCameraStop(bool on);                // CameraController.stop
void setPickStop(bool on);                  // ItemMover.stop
void playEffect(const std::string& clip);   // once on the effects player's effect source; "" plays nothing
void playNumberedSound(int n);              // the scene's numbered sound n

}  // namespace playhouse::props
