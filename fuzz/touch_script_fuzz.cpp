// The touch-script parser on any text: no crash, and a script it accepts keeps its limits
// (positions within a screen size of each edge, counts of frames under the cap, fingers 0 to 9).
#include <cmath>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "platform/host/touch_script.h"

namespace {

void checkAccepted(const ph::TouchScript& script, const ph::ScriptLimits& limits) {
  using Op = ph::ScriptCommand::Op;
  for (const auto& c : script.commands) {
    if (c.finger < 0 || c.finger >= ph::kMaxFingers) ph::fuzz::fail("finger out of range");
    for (float v : c.args)
      if (!std::isfinite(v)) ph::fuzz::fail("a non-finite value was accepted");
    const bool positioned = c.op == Op::Down || c.op == Op::Move || c.op == Op::Drag || c.op == Op::Tap;
    if (positioned) {
      const std::size_t n = c.op == Op::Drag ? 4 : c.args.size();
      for (std::size_t i = 0; i < n && i < c.args.size(); ++i) {
        const float size = float(i % 2 == 0 ? limits.screenWidth : limits.screenHeight);
        if (c.args[i] < -size || c.args[i] > 2 * size) ph::fuzz::fail("a position beyond the screen's range was accepted");
      }
    }
    if (c.op == Op::Frames && (c.count < 0 || c.count > ph::kMaxFrames)) ph::fuzz::fail("a frame count over the cap");
    if (c.op == Op::Wait && ph::framesFor(c.args.at(0), limits.dt) > ph::kMaxFrames) ph::fuzz::fail("a wait over the cap");
    if (c.op == Op::Drag && ph::framesFor(c.args.at(4), limits.dt) > ph::kMaxFrames) ph::fuzz::fail("a drag over the cap");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ph::fuzz::quietLog();
  // The first byte picks the frame time and the screen, as --dt and --screen would.
  ph::ScriptLimits limits;
  if (size > 0) {
    static const float kDts[] = {1.0f / 60.0f, 1e-3f, 0.5f, 1.0f, 1e-30f};
    limits.dt = kDts[data[0] % 5];
    if (data[0] & 0x80) {
      limits.screenWidth = 1 + data[0] % 7;
      limits.screenHeight = 16384;
    }
  }
  const std::string text(reinterpret_cast<const char*>(data), size);
  ph::TouchScript script;
  if (ph::parseTouchScript(text, "fuzz.touch", script, limits).empty()) checkAccepted(script, limits);
  return 0;
}
