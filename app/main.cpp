// The playhouse command: play (a window), run (headless, scripted) and check (the content).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/host/check.h"
#include "platform/host/headless.h"
#include "platform/host/scene_watcher.h"
#include "platform/host/window_host.h"

namespace {

constexpr const char* kUsage =
    "usage:\n"
    "  playhouse [play] [--scene S] [--screen WxH] [--content DIR] [--prefs FILE] [--ads SETTINGS]\n"
    "                   [--watch]\n"
    "  playhouse run    --scene S [--script FILE] [--frames N] [--screen WxH] [--seed N]\n"
    "                   [--dt SECONDS] [--dump FILE] [--shots DIR] [--content DIR] [--prefs FILE]\n"
    "                   [--offline] [--ads SETTINGS]\n"
    "  playhouse check  [--content DIR]\n";

int usageError(const std::string& what) {
  std::fprintf(stderr, "playhouse: %s\n%s", what.c_str(), kUsage);
  return 2;
}

// Plain digits only: no sign, spaces or hex, and nothing beyond a long long.
bool toInt(const std::string& s, long long min, long long& out) {
  if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos) return false;
  errno = 0;
  out = std::strtoll(s.c_str(), nullptr, 10);
  return errno != ERANGE && out >= min;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string command = "play";
  std::size_t i = 0;
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    std::printf("%s", kUsage);
    return 0;
  }
  if (!args.empty() && args[0].rfind("--", 0) != 0) {
    command = args[0];
    i = 1;
  }
  const std::map<std::string, std::set<std::string>> allowed = {
      {"play", {"--scene", "--screen", "--content", "--prefs", "--ads", "--watch"}},
      {"run",
       {"--scene", "--script", "--frames", "--screen", "--seed", "--dt", "--dump", "--shots", "--content", "--prefs", "--ads"}},
      {"check", {"--content"}},
  };
  auto known = allowed.find(command);
  if (known == allowed.end()) return usageError("unknown command \"" + command + "\"");
  std::map<std::string, std::string> opt;
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      std::printf("%s", kUsage);
      return 0;
    }
    if ((a == "--offline" && command == "run") || (a == "--watch" && command == "play")) {  // switches: no value
      opt[a] = "";
      continue;
    }
    if (!known->second.count(a)) return usageError("\"" + a + "\" is not an option of " + command);
    if (i + 1 >= args.size()) return usageError(a + " needs a value");
    opt[a] = args[++i];
  }

  if (command == "play")
    // Before anything loads or opens the sound device: without a display the window would be
    // invisible while the game runs on.
    if (std::string err = ph::displayProblem(); !err.empty()) {
      std::fprintf(stderr, "playhouse: %s\n", err.c_str());
      return 1;
    }

  ph::RunOptions run;
  run.runtime.contentDir = opt.count("--content") ? opt["--content"] : PH_CONTENT_DIR;
  if (opt.count("--prefs")) run.runtime.prefsFile = opt["--prefs"];
  run.runtime.online = !opt.count("--offline");
  if (opt.count("--ads")) run.runtime.adsSimulation = opt["--ads"];
  if (opt.count("--screen")) {
    const std::string& s = opt["--screen"];
    const auto x = s.find('x');
    long long w = 0, h = 0;
    if (x == std::string::npos || !toInt(s.substr(0, x), 1, w) || !toInt(s.substr(x + 1), 1, h) || w > 16384 ||
        h > 16384)
      return usageError("--screen takes WIDTHxHEIGHT in pixels, like 1920x1080");
    run.runtime.screenWidth = int(w);
    run.runtime.screenHeight = int(h);
  }

  if (command == "check") return ph::runCheck(run.runtime.contentDir, ph::registerGameClasses);

  run.scene = opt.count("--scene") ? opt["--scene"] : "";
  if (command == "play") {
    run.runtime.headless = false;
    ph::Runtime runtime(run.runtime, ph::registerGameClasses);
    std::string err = runtime.error();
    const bool watch = opt.count("--watch") > 0;
    int index = -1;
    if (err.empty()) index = runtime.resolveScene(run.scene, err);
    if (err.empty()) err = runtime.engine().loadSceneNow(index);
    // Watching, a scene with problems opens empty and loads once its files are mended.
    if (!err.empty() && !(watch && index >= 0)) {
      std::fprintf(stderr, "%s\n", err.c_str());
      return 1;
    }
    if (!err.empty()) std::fprintf(stderr, "%s\nplayhouse: watching the scene's files for a mended version\n", err.c_str());
    std::unique_ptr<ph::SceneWatcher> watcher;
    std::function<void()> beforeFrame;
    if (watch) {
      watcher = std::make_unique<ph::SceneWatcher>(runtime, index);
      (void)watcher->poll();  // the files as they are now
      beforeFrame = [&watcher] { watcher->tick(); };
    }
    // Without --screen the window is fitted to the display.
    const int status = ph::runWindow(runtime.engine(), opt.count("--screen") ? run.runtime.screenWidth : 0,
                                     opt.count("--screen") ? run.runtime.screenHeight : 0, "Playhouse", beforeFrame);
    // Closing the window ends the app the way a phone does: it goes to the background first, so
    // whatever saves itself there (the kept house) is saved.
    runtime.engine().setAppPaused(true);
    return status;
  }

  if (!opt.count("--scene")) return usageError("run needs --scene");
  run.script = opt.count("--script") ? opt["--script"] : "";
  run.dump = opt.count("--dump") ? opt["--dump"] : "";
  run.shots = opt.count("--shots") ? opt["--shots"] : "";
  if (opt.count("--frames")) {
    long long n = 0;
    if (!toInt(opt["--frames"], 0, n) || n > ph::kMaxFrames)
      return usageError("--frames takes a whole number from 0 to " + std::to_string(ph::kMaxFrames));
    run.frames = int(n);
  }
  if (opt.count("--seed")) {
    long long n = 0;
    if (!toInt(opt["--seed"], 0, n)) return usageError("--seed takes a whole number of 0 or more");
    run.runtime.seed = std::uint64_t(n);
  }
  if (opt.count("--dt")) {
    double dt = 0;
    // Checked as the float it becomes: 1e-50 would be a frame of no time.
    if (!ph::parseDecimal(opt["--dt"], dt) || !(float(dt) > 0.0f) || dt > 1.0)
      return usageError("--dt takes seconds per frame, above 0 and at most 1");
    run.dt = float(dt);
  }
  return ph::runHeadless(run, ph::registerGameClasses);
}
