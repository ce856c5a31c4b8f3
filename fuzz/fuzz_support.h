#pragma once
// Shared by the fuzz targets: a scratch folder of their own, and the repository's content folder.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/core/log.h"

namespace ph::fuzz {

// A fresh folder under TMPDIR, removed at exit; one a process, so parallel jobs never meet.
inline const std::filesystem::path& scratch() {
  static const std::filesystem::path dir = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/playhouse-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    static const std::string keep = pattern;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(keep, ec);
    });
    return std::filesystem::path(pattern);
  }();
  return dir;
}

// The content folder the targets start from: PH_FUZZ_CONTENT, else the repository's.
inline std::string contentDir() {
  const char* env = std::getenv("PH_FUZZ_CONTENT");
  return env && *env ? env : PH_CONTENT_DIR;
}

inline void writeFile(const std::filesystem::path& p, std::string_view bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

inline std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Log lines go nowhere and are not kept: a million inputs would fill both.
inline void quietLog() {
  ph::log::setEcho(false);
  ph::log::clearCapture();
}

// A broken promise of the code under test: reported like a crash, so the input is kept.
[[noreturn]] inline void fail(const std::string& what) {
  std::fprintf(stderr, "fuzz: %s\n", what.c_str());
  std::abort();
}

}  // namespace ph::fuzz
