// The demo house as a child plays it: every play room of the build list (a scene with things to
// pick up) loaded in turn, and a minute of play in each: every second a seeded pick of one of the
// room's things is dragged to a seeded place over half a second and let go. Each frame's processor
// time is taken; the slowest and the mean frame of each room are reported (in µs). And a cold start: the runtime set up,
// the largest room loaded and its first frame run, as the headless host starts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game/game.h"
#include "play/play.h"
#include "platform/host/runtime.h"
#include "platform/input/input.h"
#include "platform/render/render.h"

namespace {

using namespace ph;
// The thread's own processor time: a frame's cost without the time the machine gave to others.
double cpuMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e6 + double(t.tv_nsec) * 1e-3;
}

constexpr float kDt = 1.0f / 60.0f;

RuntimeOptions options() {
  log::setEcho(false);
  RuntimeOptions o;
  o.contentDir = PH_CONTENT_DIR;
  o.prefsFile = ":memory:";
  return o;
}

bool sceneFileExists(const std::string& name) {
  return std::filesystem::exists(std::filesystem::path(PH_CONTENT_DIR) / "scenes" / (name + ".json"));
}

std::vector<std::string> buildList() {
  Runtime runtime(options(), registerGameClasses);
  return runtime.engine().buildList();
}

glm::vec2 screenOf(glm::vec3 world) {
  const glm::vec3 s = Camera::main()->worldToScreen(world);
  return {s.x, s.y};
}

// One room: loads it and plays a minute. False when it is not a play room (or is missing).
bool playRoom(const std::string& name, double& meanUs, double& maxUs) {
  Runtime runtime(options(), registerGameClasses);
  if (!runtime.start(name).empty()) return false;
  Engine& e = runtime.engine();
  e.frame(kDt);
  if (e.findAll<playhouse::Interactable>().empty() || !Camera::main()) return false;
  Input& input = *Input::current();
  std::mt19937 random(7);
  const RuntimeOptions& o = runtime.options();
  std::uniform_real_distribution<float> x(0.1f * float(o.screenWidth), 0.9f * float(o.screenWidth));
  std::uniform_real_distribution<float> y(0.1f * float(o.screenHeight), 0.9f * float(o.screenHeight));
  double total = 0;
  maxUs = 0;
  constexpr int kFrames = 3600;
  glm::vec2 from{0}, to{0};
  for (int f = 0; f < kFrames; ++f) {
    const int inSecond = f % 60;
    if (inSecond == 0) {
      const auto things = e.findAll<playhouse::Interactable>();
      if (!things.empty()) {
        from = screenOf(things[random() % things.size()]->transform().position());
        to = {x(random), y(random)};
        input.fingerDown(0, from.x, from.y);
      }
    } else if (inSecond <= 30) {
      const glm::vec2 p = from + (to - from) * (float(inSecond) / 30.0f);
      input.fingerMove(0, p.x, p.y);
    } else if (inSecond == 31) {
      input.fingerUp(0);
    }
    const double start = cpuMicros();
    e.frame(kDt);
    const double us = cpuMicros() - start;
    total += us;
    maxUs = std::max(maxUs, us);
  }
  meanUs = total / kFrames;
  return true;
}

void BM_FullHouse(benchmark::State& state) {
  const std::vector<std::string> rooms = buildList();
  for (auto _ : state) {
    int played = 0;
    double worstMean = 0, worstMax = 0, sumMean = 0;
    for (const std::string& name : rooms) {
      if (!sceneFileExists(name)) continue;
      double mean = 0, max = 0;
      if (!playRoom(name, mean, max)) continue;
      state.counters["mean_us_" + name] = mean;
      state.counters["max_us_" + name] = max;
      sumMean += mean;
      worstMean = std::max(worstMean, mean);
      worstMax = std::max(worstMax, max);
      ++played;
    }
    state.counters["rooms"] = played;
    state.counters["mean_us"] = played ? sumMean / played : 0;
    state.counters["max_us"] = worstMax;
  }
}
BENCHMARK(BM_FullHouse)->Iterations(1)->Unit(benchmark::kMillisecond);

// The largest room of the build list by file size, and the first screen when it exists.
void BM_ColdStart(benchmark::State& state, bool firstScreen) {
  std::string scene;
  if (firstScreen) {
    scene = "first_screen";
    if (!sceneFileExists(scene)) {
      state.SkipWithError("no first screen in the content yet");
      return;
    }
  } else {
    std::uintmax_t largest = 0;
    for (const std::string& name : buildList())
      if (sceneFileExists(name)) {
        const auto size = std::filesystem::file_size(std::filesystem::path(PH_CONTENT_DIR) / "scenes" / (name + ".json"));
        if (size > largest) {
          largest = size;
          scene = name;
        }
      }
  }
  state.SetLabel(scene);
  std::unique_ptr<Runtime> runtime;
  for (auto _ : state) {
    state.PauseTiming();  // the teardown of the previous run is not part of a start
    runtime.reset();
    state.ResumeTiming();
    runtime = std::make_unique<Runtime>(options(), registerGameClasses);
    if (const std::string err = runtime->start(scene); !err.empty()) {
      state.SkipWithError(err.c_str());
      return;
    }
    runtime->engine().frame(kDt);
  }
}
BENCHMARK_CAPTURE(BM_ColdStart, largest_room, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ColdStart, first_screen, true)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
