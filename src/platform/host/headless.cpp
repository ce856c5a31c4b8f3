/*
 * Runs a whole game session with nobody at it and turns the outcome into an exit status. The touch
 * script is parsed first, then the runtime is built and its scene started, the commands are
 * played, and the state is written as JSON. Each touch or key command hands its change to the
 * input service and then runs frames, so the game meets the changes one frame at a time. Failures
 * travel up as text, empty meaning success, and runHeadless prints them and returns 1.
 */
#include "platform/host/headless.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "platform/core/dump.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/render/render.h"

namespace ph {
namespace fs = std::filesystem;

namespace {
// The dump's folder is made as the shots' folder is.
std::string writeDump(Engine& engine, const fs::path& file) {
  // The error code keeps create_directories from throwing. It is not looked at, as the result
  // reported is that of writeJson.
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  return writeJson(dumpState(engine), file.string());
}

// Counts from the last clearCapture on, so the caller has to clear the capture where its run
// begins.
int errorsLogged() {
  int n = 0;
  for (const log::Line& l : log::captured()) n += l.level == log::Level::Error;
  return n;
}
}  // namespace

// The parser checks against the same frame time and screen size as the run, so a wait comes to the
// same number of frames in both.
ScriptLimits RunOptions::limits() const { return {dt, runtime.screenWidth, runtime.screenHeight}; }

void ScriptPlayer::frames(int count) {
  // A quit is looked for before each frame. After one, later commands are still carried out, but
  // they run no frames.
  for (int i = 0; i < count && !runtime_.engine().quitRequested(); ++i) {
    runtime_.engine().frame(options_.dt);
    framesRun_++;
  }
}

// Stops at the first command that fails. The fingers held in down_ carry over from one command to
// the next.
std::string ScriptPlayer::play(const TouchScript& script) {
  for (const auto& c : script.commands)
    if (std::string err = run(script, c); !err.empty()) return err;
  return {};
}

std::string ScriptPlayer::run(const TouchScript& script, const ScriptCommand& c) {
  using Op = ScriptCommand::Op;
  const std::string at = script.file + ":" + std::to_string(c.line) + ": ";
  Input* input = Input::current();
  const int f = c.finger;
  auto needInput = [&]() -> std::string { return input ? "" : at + "no input service to take touches"; };
  // The parser checked the counts at its frame time; a script parsed for another one may not fit.
  auto frameCount = [&](double n, int& out) -> std::string {
    // Written as a negated test so that NaN, which fails every comparison, is turned away too
    // before the cast to int.
    if (!(n <= kMaxFrames)) return at + "more than " + std::to_string(kMaxFrames) + " frames in one command";
    out = int(n);
    return {};
  };
  int n = 0;
  switch (c.op) {
    case Op::Wait:
      if (auto e = frameCount(framesFor(c.args[0], options_.dt), n); !e.empty()) return e;
      frames(n);
      return {};
    case Op::Frames:
      if (auto e = frameCount(c.count, n); !e.empty()) return e;
      frames(n);
      return {};
    case Op::Down:
    case Op::Tap:
      if (auto e = needInput(); !e.empty()) return e;
      // down_ mirrors what the script has sent, so a finger must come up before it can go down
      // again.
      if (down_[f])
        return at + (c.op == Op::Down ? "down" : "tap") + ": finger " + std::to_string(f) + " is already down";
      input->fingerDown(f, c.args[0], c.args[1]);
      down_[f] = true;
      // This frame shows the press to the game before a tap lifts the finger. A tap therefore
      // takes two frames, a down one.
      frames(1);
      if (c.op == Op::Tap) {
        input->fingerUp(f);
        down_[f] = false;
        frames(1);
      }
      return {};
    case Op::Move:
      if (auto e = needInput(); !e.empty()) return e;
      if (!down_[f]) return at + "move: finger " + std::to_string(f) + " is not down";
      input->fingerMove(f, c.args[0], c.args[1]);
      frames(1);
      return {};
    case Op::Drag: {
      if (auto e = needInput(); !e.empty()) return e;
      if (!down_[f]) return at + "drag: finger " + std::to_string(f) + " is not down";
      if (auto e = frameCount(framesFor(c.args[4], options_.dt), n); !e.empty()) return e;
      // A drag of 0 seconds comes to no frames. One is forced, so the finger still reaches its end
      // point.
      n = std::max(1, n);
      for (int i = 1; i <= n; ++i) {
        // Counting from 1 makes the last step land on the end point: x from 0 to 100 over 4 frames
        // sends 25, 50, 75 and 100. The start point itself is not sent.
        const float t = float(i) / float(n);
        input->fingerMove(f, c.args[0] + (c.args[2] - c.args[0]) * t, c.args[1] + (c.args[3] - c.args[1]) * t);
        frames(1);
      }
      return {};
    }
    case Op::Up:
      if (auto e = needInput(); !e.empty()) return e;
      if (!down_[f]) return at + "up: finger " + std::to_string(f) + " is not down";
      input->fingerUp(f);
      down_[f] = false;
      frames(1);
      return {};
    case Op::Key: {
      if (auto e = needInput(); !e.empty()) return e;
      // Taken without a test, because the parser accepts a key command only when keyFromName knows
      // its name.
      const Key k = *keyFromName(c.text);
      input->keyDown(k);
      frames(1);
      input->keyUp(k);
      frames(1);
      return {};
    }
    case Op::Pause:
      // A phone cancels every touch when the app goes to the background.
      for (bool& d : down_) d = false;
      // With down_ cleared as well, an "up" or "move" after a pause is an error until the finger
      // goes down again.
      if (input) input->cancelAllFingers();
      runtime_.engine().setAppPaused(true);
      return {};
    case Op::Resume:
      runtime_.engine().setAppPaused(false);
      return {};
    case Op::Shot: {
      if (options_.shots.empty()) return at + "shot: no --shots folder given";
      std::error_code ec;
      fs::create_directories(options_.shots, ec);
      const std::string file = (fs::path(options_.shots) / (c.text + ".png")).string();
      return renderToPng(runtime_.engine(), file) ? "" : at + "shot: " + file + " cannot be written";
    }
    case Op::Dump: {
      if (options_.dump.empty()) return at + "dump: no --dump file given (dumps are written beside it)";
      // With a final dump of out/end.json, "dump mid" writes out/mid.json.
      const fs::path file = fs::path(options_.dump).parent_path() / (c.text + ".json");
      const std::string err = writeDump(runtime_.engine(), file);
      return err.empty() ? "" : at + "dump: " + err;
    }
  }
  return {};
}

int runHeadless(const RunOptions& options, const std::function<void()>& registerGame) {
  TouchScript script;
  if (!options.script.empty())
    if (std::string err = loadTouchScript(options.script, script, options.limits()); !err.empty()) {
      std::fprintf(stderr, "%s\n", err.c_str());
      return 1;
    }
  log::clearCapture();  // the dump's log is this run's
  // Built after the capture is cleared, so errors logged during set-up count towards the exit
  // status.
  Runtime runtime(options.runtime, registerGame);
  if (!runtime.error().empty()) {
    std::fprintf(stderr, "%s\n", runtime.error().c_str());
    return 1;
  }
  if (std::string err = runtime.start(options.scene); !err.empty()) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return 1;
  }
  ScriptPlayer player(runtime, options);
  // Without a script file there are no commands, so this returns at once and the extra frames
  // below are the whole run.
  const std::string err = player.play(script);
  if (!err.empty())
    std::fprintf(stderr, "%s\n", err.c_str());
  else
    player.frames(options.frames);
  // Also after a failed command: the dump then shows the state the script stopped in.
  if (!options.dump.empty()) {
    if (std::string w = writeDump(runtime.engine(), options.dump); !w.empty()) {
      std::fprintf(stderr, "%s\n", w.c_str());
      return 1;
    }
  }
  if (!err.empty()) return 1;
  // Content met during the run (a scene loaded later, a template copy, an animation clip) logs its
  // errors as it fails, and the run goes on as the game would: the status still says so.
  if (const int n = std::max(errorsLogged(), runtime.contentErrors()); n > 0) {
    // The larger of the two counts is used, not their sum, since one failure can appear in both: 3
    // logged errors with 2 content errors are reported as 3.
    std::fprintf(stderr, "the run logged %d error(s); see the log above\n", n);
    return 1;
  }
  return 0;
}

}  // namespace ph
