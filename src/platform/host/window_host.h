#pragma once
// `playhouse play`: the game in a resizable SDL window. The mouse is the first touch, touch-screen
// fingers are further touches, Escape (and the Android back key) is the back key, R and space are
// keys; the scene and the UI overlay are drawn every frame at about 60 frames a second.
#include <string>

#include "platform/core/engine.h"

namespace ph {

// Runs the window until it is closed or the game quits. `engine` is ready (services added, scene
// started); width and height are the window's first size in pixels. Returns the exit status:
// 0 when closed, 1 when no window could be opened (the reason is logged).
int runWindow(Engine& engine, int width, int height, const std::string& title = "Playhouse");

}  // namespace ph
