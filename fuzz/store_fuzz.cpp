// The settings store opening a damaged file: it opens (or falls back to memory), a damaged file is
// kept aside byte for byte, and a write that returns true is there when the file opens again.
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz_support.h"
#include "platform/store/store.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ph::fuzz::quietLog();
  const fs::path dir = ph::fuzz::scratch() / "store";
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  const std::string path = (dir / "settings.db").string();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ph::fuzz::writeFile(path, bytes);

  bool wrote = false;
  {
    ph::Store st(path);
    for (const auto& key : st.keys()) {
      (void)st.getInt(key);
      (void)st.getFloat(key);
      (void)st.getString(key);
    }
    if (st.onDisk()) wrote = st.setInt("fuzz.written", 7);
  }
  if (fs::exists(path + ".damaged-1") && ph::fuzz::readFile(path + ".damaged-1") != bytes)
    ph::fuzz::fail("the damaged file was not kept as it was");
  if (wrote) {
    ph::Store again(path);
    if (!again.onDisk() || again.getInt("fuzz.written", -1) != 7) ph::fuzz::fail("a write that returned true was lost");
  }
  fs::remove_all(dir, ec);
  return 0;
}
