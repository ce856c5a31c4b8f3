#pragma once
// Touch scripts: one command a line, '#' starts a comment (docs/headless.md lists the commands).
#include <string>
#include <string_view>
#include <vector>

namespace ph {

struct ScriptCommand {
  enum class Op { Wait, Frames, Down, Move, Drag, Up, Tap, Key, Pause, Resume, Shot, Dump } op = Op::Wait;
  int line = 0;             // 1-based, for messages
  int finger = 0;           // "finger N ..."; 0 for the plain forms
  std::vector<float> args;  // positions in pixels, times in seconds, counts
  int count = 0;            // "frames N": N exactly (a float holds whole numbers only to 2^24)
  std::string text;         // key name, shot or dump name
};

struct TouchScript {
  std::string file;  // as given, for messages
  std::vector<ScriptCommand> commands;
};

constexpr int kMaxFingers = 10;
// The most frames one script command or `--frames` may run: about 19 days of game time at 60 a
// second, far past any test, and still an int.
constexpr int kMaxFrames = 100000000;

// What a script is checked against: counts of frames depend on the frame time, and positions
// may lie at most one screen size beyond each edge (a drag may leave the window, not the world).
struct ScriptLimits {
  float dt = 1.0f / 60.0f;
  int screenWidth = 1920;
  int screenHeight = 1080;
};

// Whole frames covering `seconds` at `dt` (0 for no time); above kMaxFrames when too long.
double framesFor(double seconds, double dt);
// A plain decimal number ("12", "-0.5", "1e-3"): no hex, no inf or nan, nothing after it.
bool parseDecimal(std::string_view text, double& out);

// Parses a script. "" or the first error as "FILE:LINE: what is wrong".
std::string parseTouchScript(const std::string& text, const std::string& file, TouchScript& out,
                             const ScriptLimits& limits = {});
// Reads and parses a script file. "" or the error.
std::string loadTouchScript(const std::string& path, TouchScript& out, const ScriptLimits& limits = {});

}  // namespace ph
