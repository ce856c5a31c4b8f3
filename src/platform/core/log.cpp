/*
 * Collects log lines in memory and echoes them to standard error. The three level functions all go
 * through one writer, which stamps the frame, stores the line and then prints it if the echo is
 * on.
 */
#include "platform/core/log.h"

#include <cstdio>

#include "platform/core/engine.h"

namespace ph::log {
namespace {
std::vector<Line>& lines() {
  static std::vector<Line> l;
  return l;
}
bool& echo() {
  static bool e = true;
  return e;
}
void write(Level level, std::string_view text) {
  // Lines logged before an engine exists get frame 0.
  lines().push_back({Engine::hasInstance() ? Engine::get().time().frameCount : 0, level, std::string(text)});
  // The length is passed explicitly because a string_view need not end in a null character.
  if (echo()) std::fprintf(stderr, "[%s] %.*s\n", levelName(level), int(text.size()), text.data());
}
}  // namespace

void info(std::string_view text) { write(Level::Info, text); }
void warning(std::string_view text) { write(Level::Warning, text); }
void error(std::string_view text) { write(Level::Error, text); }
const std::vector<Line>& captured() { return lines(); }
void clearCapture() { lines().clear(); }
bool contains(std::string_view text) {
  for (const auto& l : lines())
    if (l.text.find(text) != std::string::npos) return true;
  return false;
}
void setEcho(bool toStderr) { echo() = toStderr; }
const char* levelName(Level level) {
  switch (level) {
    case Level::Info: return "info";
    case Level::Warning: return "warning";
    case Level::Error: return "error";
  }
  return "info";
}

}  // namespace ph::log
