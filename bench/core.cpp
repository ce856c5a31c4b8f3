// The engine core: one frame with many behaviours and pending timed calls, and loading a
// generated scene. Both must grow linearly with the object count. The frame runs first, on a
// heap that the loads have not yet scattered.
#include "platform/core/core.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/codec.h"
#include "platform/core/engine_internal.h"
#include "platform/core/loader.h"

namespace {
namespace fs = std::filesystem;

// A behaviour with a few fields of the common kinds and a cheap per-frame step.
class Ticker : public ph::Behaviour {
  PH_CLASS(Ticker, ph::Behaviour)
  int count = 0;
  float speed = 1;
  std::string label;
  ph::Ref<ph::Transform> buddy;
  void update() override { count++; }
  void Tick() { count += 2; }
};
void Ticker::reflect(ph::ClassBuilder<Ticker>& c) {
  c.field("count", &Ticker::count)
      .field("speed", &Ticker::speed)
      .field("label", &Ticker::label)
      .field("buddy", &Ticker::buddy)
      .step("Tick", &Ticker::Tick);
}

// n objects: rooms of ten, each object with a Ticker that points at its first sibling.
std::string generatedScene(int n) {
  ph::Json rooms = ph::Json::array();
  for (int r = 0; r * 10 < n; ++r) {
    ph::Json kids = ph::Json::array();
    for (int i = 1; i < 10 && r * 10 + i < n; ++i)
      kids.push_back({{"name", "item" + std::to_string(i)},
                      {"position", {i * 0.5, r * 0.1, 0}},
                      {"components", {{{"type", "Ticker"}, {"speed", 2.5}, {"label", "x"}, {"buddy", "../item1"}}}}});
    rooms.push_back({{"name", "room"}, {"position", {r, 0, 0}}, {"children", kids}});
  }
  return ph::Json{{"name", "generated"}, {"objects", rooms}}.dump();
}

struct Content {
  explicit Content(int n)
      : dir(fs::temp_directory_path() / ("playhouse-bench-" + std::to_string(::getpid()) + "-" + std::to_string(n))) {
    fs::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes.json") << R"({"scenes": ["generated", "empty"]})";
    std::ofstream(dir / "scenes/generated.json") << generatedScene(n);
    std::ofstream(dir / "scenes/empty.json") << R"({"name": "empty", "objects": []})";
  }
  ~Content() { fs::remove_all(dir); }
  fs::path dir;
};

void BM_Frame(benchmark::State& state) {
  ph::log::setEcho(false);
  ph::registerClass<Ticker>();
  const int n = int(state.range(0));
  ph::Engine engine;
  std::vector<Ticker*> tickers;
  for (int i = 0; i < n; ++i) tickers.push_back(&engine.createObject("t" + std::to_string(i)).addComponent<Ticker>());
  for (int i = 0; i < 1000; ++i) tickers[std::size_t(i % n)]->invoke("Tick", 1.0e6f);  // pending all along
  engine.frame(1.0f / 60.0f);  // first frames (onStart) out of the measurement
  for (auto _ : state) engine.frame(1.0f / 60.0f);
  if (ph::EngineAccess::pendingInvokeCount(engine) != 1000) state.SkipWithError("timed calls were lost");
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Frame)->Arg(5000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_LoadScene(benchmark::State& state) {
  ph::log::setEcho(false);
  ph::registerClass<Ticker>();
  const int n = int(state.range(0));
  Content content(n);
  ph::Engine engine;
  ph::ContentLoader loader(content.dir.string());
  if (!loader.loadBuildList(engine).empty()) state.SkipWithError("no build list");
  loader.install(engine);
  for (auto _ : state) {
    // The previous copy goes first, outside the measurement, with a frame as a game would run.
    state.PauseTiming();
    if (const std::string e = engine.loadSceneNow(1); !e.empty()) state.SkipWithError(e.c_str());
    engine.frame(1.0f / 60.0f);
    state.ResumeTiming();
    const std::string err = engine.loadSceneNow(0);  // reads the file, builds, binds, creates and enables
    if (!err.empty()) state.SkipWithError(err.c_str());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_LoadScene)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
// A fixed count of loads, for counting instructions under callgrind (the same work every run).
BENCHMARK(BM_LoadScene)->Name("BM_LoadSceneEight")->Arg(5000)->Arg(10000)->Iterations(8)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
