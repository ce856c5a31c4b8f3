#pragma once
// Touch scripts: one command a line, '#' starts a comment (docs/headless.md lists the commands).
#include <string>
#include <vector>

namespace ph {

struct ScriptCommand {
  enum class Op { Wait, Frames, Down, Move, Drag, Up, Tap, Key, Pause, Resume, Shot, Dump } op = Op::Wait;
  int line = 0;             // 1-based, for messages
  int finger = 0;           // "finger N ..."; 0 for the plain forms
  std::vector<float> args;  // positions in pixels, times in seconds, counts
  std::string text;         // key name, shot or dump name
};

struct TouchScript {
  std::string file;  // as given, for messages
  std::vector<ScriptCommand> commands;
};

constexpr int kMaxFingers = 10;

// Parses a script. "" or the first error as "FILE:LINE: what is wrong".
std::string parseTouchScript(const std::string& text, const std::string& file, TouchScript& out);
// Reads and parses a script file. "" or the error.
std::string loadTouchScript(const std::string& path, TouchScript& out);

}  // namespace ph
