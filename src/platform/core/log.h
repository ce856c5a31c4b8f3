#pragma once
// Three-level log: every line goes to standard error and to a capture that tests and dumps read.
#include <string>
#include <string_view>
#include <vector>

namespace ph::log {

enum class Level { Info, Warning, Error };

struct Line {
  long frame = 0;
  Level level = Level::Info;
  std::string text;
};

void info(std::string_view text);     // an information line
void warning(std::string_view text);  // something is off but the game goes on
void error(std::string_view text);    // something failed; the game still goes on

const std::vector<Line>& captured();  // every line since the last clear
void clearCapture();
bool contains(std::string_view text);  // true when a captured line holds this text
void setEcho(bool toStderr);           // tests switch the echo off to keep their output short
const char* levelName(Level level);    // "info", "warning" or "error"

}  // namespace ph::log
