// Durable settings writes: each is its own transaction, synced to disk before the call returns.
// The file goes in the system's temporary folder (TMPDIR), so run this on the disk you mean to measure.
#include "platform/store/store.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/core/log.h"

namespace {

std::filesystem::path scratchFile(const char* name) {
  auto dir = std::filesystem::temp_directory_path() / ("playhouse_bench_store_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir / name;
}

// One benchmark iteration is one write; 1,000 of them, time per write reported.
void DurableIntWrite(benchmark::State& state) {
  const auto file = scratchFile("int.db");
  {
    ph::Store st(file.string());
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(st.setInt("counter", ++i));
    state.SetItemsProcessed(state.iterations());
  }
  std::filesystem::remove_all(file.parent_path());
}
BENCHMARK(DurableIntWrite)->Iterations(1000)->Unit(benchmark::kMicrosecond);

// A new text under one of 100 keys. (Writing a value a key already holds costs no sync: SQLite
// finds nothing to commit.)
void DurableTextWrite(benchmark::State& state) {
  const auto file = scratchFile("text.db");
  {
    ph::Store st(file.string());
    int i = 0;
    for (auto _ : state) {
      ++i;
      benchmark::DoNotOptimize(st.setString("key" + std::to_string(i % 100), "value " + std::to_string(i)));
    }
    state.SetItemsProcessed(state.iterations());
  }
  std::filesystem::remove_all(file.parent_path());
}
BENCHMARK(DurableTextWrite)->Iterations(1000)->Unit(benchmark::kMicrosecond);

// Reads come from memory; the per-frame reads of the sound switches cost this much.
void Read(benchmark::State& state) {
  ph::Store st;
  st.setString("sound_on", "on");
  for (auto _ : state) benchmark::DoNotOptimize(st.getString("sound_on", ""));
}
BENCHMARK(Read);

}  // namespace

int main(int argc, char** argv) {
  ph::log::setEcho(false);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
