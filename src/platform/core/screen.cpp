/*
 * Keeps one set of device values in a function-local static, created on first use, which the free
 * functions read and write directly.
 */
#include "platform/core/screen.h"

#include "platform/core/log.h"

namespace ph::screen {
namespace {
struct State {
  int w = 1920, h = 1080;
  int fps = -1;
  bool sleep = true;
  bool online = true;
  void (*opener)(const std::string&) = nullptr;
  std::vector<std::string> urls;
};
State& state() {
  static State s;
  return s;
}
}  // namespace

int width() { return state().w; }
int height() { return state().h; }
void setSize(int w, int h) {
  // Sizes below 1 are raised to 1, so setSize(0, 720) stores 1 by 720.
  state().w = w > 0 ? w : 1;
  state().h = h > 0 ? h : 1;
}
int targetFrameRate() { return state().fps; }
void setTargetFrameRate(int fps) { state().fps = fps; }
bool sleepAllowed() { return state().sleep; }
void setSleepAllowed(bool allowed) { state().sleep = allowed; }

void openUrl(const std::string& url) {
  // Recorded before the opener runs, so the opener already finds it in openedUrls().
  state().urls.push_back(url);
  if (state().opener)
    state().opener(url);
  else
    log::info("Open URL: " + url);
}
void setUrlOpener(void (*opener)(const std::string&)) { state().opener = opener; }
const std::vector<std::string>& openedUrls() { return state().urls; }

bool networkReachable() { return state().online; }
void setNetworkReachable(bool reachable) { state().online = reachable; }

void reset() {
  auto opener = state().opener;
  // Clears the recorded addresses too; the installed opener is carried over.
  state() = State{};
  state().opener = opener;
}

}  // namespace ph::screen
