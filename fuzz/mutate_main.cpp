// A small mutation runner for machines without clang's libFuzzer: the same targets, fed with
// seeded random changes of a seed corpus (bit flips, byte edits, cut and copied ranges, JSON and
// script tokens, splices of two inputs) for a set time. No coverage guidance: it finds less than
// libFuzzer in the same time, but a crash it finds is kept the same way.
//
//   TARGET [-max_total_time=S] [-runs=N] [-seed=N] [-max_len=N] [-artifact_prefix=DIR/] CORPUS_DIR...
//   TARGET FILE...   runs each file once (a crash's replay)
#include <sanitizer/common_interface_defs.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));

namespace {
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes current;  // the input being run, written out if it kills the process
std::string artifactPrefix = "./";

std::string hexHash(const Bytes& b) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a: a stable name for the same input
  for (auto c : b) h = (h ^ c) * 1099511628211ull;
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

void saveCurrent(const char* kind) {
  const std::string name = artifactPrefix + kind + "-" + hexHash(current);
  std::ofstream out(name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(current.data()), std::streamsize(current.size()));
  std::fprintf(stderr, "mutate: input written to %s\n", name.c_str());
}

void onDeath() { saveCurrent("crash"); }

extern "C" void onSignal(int) {
  onDeath();
  std::_Exit(1);
}

Bytes readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const char* const kTokens[] = {
    "{", "}", "[", "]", "\"", ",", ":", "null", "true", "false", "0", "-0", "1e999", "-1e999", "1e-999",
    "1e38", "3.5e38", "-1", "2147483648", "-2147483649", "9223372036854775808", "0.5", "\"\"", "\"name\"",
    "\"type\"", "\"objects\"", "\"children\"", "\"components\"", "\"position\"", "\"scale\"", "\"/\"", "\"..\"",
    "\\u0000", "\\ud800", "\n", " ", "#", "wait ", "down ", "drag ", "finger 9 ", "tap ", "key ", "pause\n",
    "frames 100000000\n", "nan", "inf", "0x10", "1e", "SQLite format 3", "\xff\xff\xff\xff", "\x00\x00\x00\x00"};

struct Mutator {
  std::mt19937_64 rng;
  std::size_t maxLen;
  std::size_t pick(std::size_t n) { return n ? std::size_t(rng() % n) : 0; }

  void mutate(Bytes& b, const std::vector<Bytes>& corpus) {
    const int rounds = 1 + int(pick(4));
    for (int r = 0; r < rounds; ++r) {
      switch (pick(8)) {
        case 0:  // flip a bit
          if (!b.empty()) b[pick(b.size())] ^= std::uint8_t(1u << pick(8));
          break;
        case 1:  // set a byte
          if (!b.empty()) b[pick(b.size())] = std::uint8_t(rng());
          break;
        case 2: {  // cut a range
          if (b.empty()) break;
          const std::size_t at = pick(b.size()), n = 1 + pick(std::min<std::size_t>(b.size() - at, 64));
          b.erase(b.begin() + long(at), b.begin() + long(at + n));
          break;
        }
        case 3: {  // copy a range elsewhere
          if (b.empty()) break;
          const std::size_t from = pick(b.size()), n = 1 + pick(std::min<std::size_t>(b.size() - from, 64));
          const Bytes part(b.begin() + long(from), b.begin() + long(from + n));
          b.insert(b.begin() + long(pick(b.size() + 1)), part.begin(), part.end());
          break;
        }
        case 4:
        case 5: {  // a token
          const char* t = kTokens[pick(sizeof kTokens / sizeof *kTokens)];
          const std::size_t len = std::strlen(t) ? std::strlen(t) : 4;
          const std::size_t at = pick(b.size() + 1);
          if (pick(2) && at + len <= b.size())
            std::copy(t, t + len, b.begin() + long(at));
          else
            b.insert(b.begin() + long(at), t, t + len);
          break;
        }
        case 6: {  // splice with another input
          const Bytes& o = corpus[pick(corpus.size())];
          if (o.empty()) break;
          const std::size_t at = pick(b.size() + 1), from = pick(o.size());
          b.resize(at);
          b.insert(b.end(), o.begin() + long(from), o.end());
          break;
        }
        case 7:  // truncate
          b.resize(pick(b.size() + 1));
          break;
      }
    }
    if (b.size() > maxLen) b.resize(maxLen);
  }
};

long long flag(const std::string& a, const char* name, long long fallback) {
  const std::string p = std::string("-") + name + "=";
  return a.rfind(p, 0) == 0 ? std::stoll(a.substr(p.size())) : fallback;
}

}  // namespace

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  long long seconds = 0, runs = -1, seed = 1, maxLen = 65536;
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.rfind("-artifact_prefix=", 0) == 0) {
      artifactPrefix = a.substr(17);
    } else if (a[0] == '-') {
      seconds = flag(a, "max_total_time", seconds);
      runs = flag(a, "runs", runs);
      seed = flag(a, "seed", seed);
      maxLen = flag(a, "max_len", maxLen);
    } else {
      inputs.emplace_back(a);
    }
  }
  __sanitizer_set_death_callback(onDeath);
  std::signal(SIGSEGV, onSignal);
  std::signal(SIGABRT, onSignal);

  std::vector<Bytes> corpus;
  bool replay = !inputs.empty();
  for (const auto& p : inputs) {
    if (fs::is_directory(p)) {
      replay = false;
      for (const auto& e : fs::recursive_directory_iterator(p))
        if (e.is_regular_file()) corpus.push_back(readAll(e.path()));
    } else {
      corpus.push_back(readAll(p));
    }
  }
  if (corpus.empty()) corpus.emplace_back();
  std::sort(corpus.begin(), corpus.end());  // the same order on every machine, for a seeded run

  long long done = 0;
  for (const Bytes& b : corpus) {  // the corpus itself first
    current = b;
    LLVMFuzzerTestOneInput(current.data(), current.size());
    ++done;
  }
  if (replay) {
    std::fprintf(stderr, "mutate: ran %lld input(s)\n", done);
    return 0;
  }
  Mutator m{std::mt19937_64(std::uint64_t(seed)), std::size_t(maxLen)};
  const auto start = std::chrono::steady_clock::now();
  const auto limit = std::chrono::seconds(seconds > 0 ? seconds : 60);
  while ((runs < 0 || done < runs) && std::chrono::steady_clock::now() - start < limit) {
    current = corpus[m.pick(corpus.size())];
    m.mutate(current, corpus);
    LLVMFuzzerTestOneInput(current.data(), current.size());
    ++done;
  }
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::fprintf(stderr, "mutate: Done %lld runs in %.0f second(s)\n", done, took);
  return 0;
}
