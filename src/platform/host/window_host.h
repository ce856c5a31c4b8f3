#pragma once
// `playhouse play`: the game in a resizable SDL window. The mouse is the first touch, touch-screen
// fingers are further touches, Escape (and the Android back key) is the back key, R and space are
// keys; the scene and the UI overlay are drawn every frame at about 60 frames a second.
#include <functional>
#include <string>

#include "platform/core/engine.h"

namespace ph {

// Runs the window until it is closed or the game quits. `engine` is ready (services added, scene
// started); width and height are the window's first size in pixels, or 0 and 0 for the game's
// 1920x1080 fitted to the display (see fitWindow). Returns the exit status: 0 when closed, 1 when
// no window could be opened (the reason is logged).
int runWindow(Engine& engine, int width, int height, const std::string& title = "Playhouse",
              const std::function<void()>& beforeFrame = {});  // run before every frame (--watch)

// Why no window can be shown, naming `playhouse run` for play without one; "" when a display is
// there. Without SDL_VIDEODRIVER, Linux needs DISPLAY or WAYLAND_DISPLAY: SDL would otherwise
// fall back to drawing off screen, and the game would run on unseen.
std::string displayProblem();

struct WindowRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const WindowRect&) const = default;
};

// Where the first window goes in the display's usable area (without panels and docks): a size of
// 0 x 0 is the game's 1920x1080 shrunk, keeping its shape, to at most nine tenths of the area (room
// for the window's frame); a given size stays as it is. Centred, with its top-left corner never
// above or left of the area.
WindowRect fitWindow(const WindowRect& usable, int width, int height);

}  // namespace ph
