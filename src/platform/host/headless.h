#pragma once
// `playhouse run`: the game without a window or sound device, on a fixed frame time, driven by a
// touch script, ending with a state dump.
#include <functional>
#include <string>

#include "platform/host/runtime.h"
#include "platform/host/touch_script.h"

namespace ph {

struct RunOptions {
  RuntimeOptions runtime;
  std::string scene;        // index, build-list name or scene file; empty: scene 0
  std::string script;       // touch script file; empty: none
  int frames = 0;           // frames to run after the script (at most kMaxFrames)
  float dt = 1.0f / 60.0f;  // seconds of real time per frame
  std::string dump;         // the final dump; "dump NAME" writes beside it
  std::string shots;        // folder for "shot NAME"

  ScriptLimits limits() const;  // what the script is checked against
};

// Plays a parsed script on a running engine. "" or "FILE:LINE: what is wrong".
class ScriptPlayer {
 public:
  ScriptPlayer(Runtime& runtime, const RunOptions& options) : runtime_(runtime), options_(options) {}
  std::string play(const TouchScript& script);
  void frames(int count);  // runs frames of the fixed frame time
  long framesRun() const { return framesRun_; }

 private:
  std::string run(const TouchScript& script, const ScriptCommand& c);
  Runtime& runtime_;
  const RunOptions& options_;
  bool down_[kMaxFingers] = {};
  long framesRun_ = 0;
};

// Runs the whole headless session; the exit status (0 done, 1 a script error, a dump that cannot
// be written or any error logged during the run, such as content that fails to load).
int runHeadless(const RunOptions& options, const std::function<void()>& registerGame);

}  // namespace ph
