// The kill test's writer and checker, on the game's settings store.
//   soak_store_writer write FILE   counts taps from the stored value on, one durable write a tap,
//                                  printing "ack N" once setInt("taps", N) has returned; never ends
//   soak_store_writer check FILE   opens the file as the game does and prints one JSON line
//   soak_store_writer seed FILE    writes a small settings file of every value type (fuzz seeds)
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/core/log.h"
#include "platform/store/store.h"

namespace {

int write(const std::string& path) {
  ph::Store st(path);
  if (!st.onDisk()) return 3;
  for (int n = st.getInt("taps", 0) + 1;; ++n) {
    // A tap changes a text and a number, then the count the test checks.
    if (!st.setString("last_tap", "tap " + std::to_string(n)) || !st.setFloat("volume", float(n % 100) / 100.0f) ||
        !st.setInt("taps", n))
      return 4;
    char line[32];
    const int len = std::snprintf(line, sizeof line, "ack %d\n", n);
    if (::write(1, line, std::size_t(len)) != len) return 5;  // one write: a line is whole or absent
  }
}

int check(const std::string& path) {
  const bool existed = std::filesystem::exists(path);
  ph::Store st(path);
  std::error_code ec;
  const bool damaged = std::filesystem::exists(path + ".damaged-1", ec);
  std::printf("{\"existed\": %s, \"onDisk\": %s, \"damaged\": %s, \"taps\": %d, \"writable\": %s}\n",
              existed ? "true" : "false", st.onDisk() ? "true" : "false", damaged ? "true" : "false",
              st.getInt("taps", -1), st.setInt("checked", 1) ? "true" : "false");
  return 0;
}

int seed(const std::string& path) {
  ph::Store st(path);
  const bool ok = st.setInt("music", 1) && st.setInt("taps", 42) && st.setFloat("volume", 0.75f) &&
                  st.setString("language", "en") && st.setString("last_tap", "tap 42");
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: soak_store_writer write|check|seed FILE\n");
    return 2;
  }
  ph::log::setEcho(false);
  const std::string mode = argv[1], path = argv[2];
  if (mode == "write") return write(path);
  if (mode == "check") return check(path);
  if (mode == "seed") return seed(path);
  std::fprintf(stderr, "soak_store_writer: unknown mode \"%s\"\n", mode.c_str());
  return 2;
}
