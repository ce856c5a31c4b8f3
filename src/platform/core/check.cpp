#include "platform/core/check.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/log.h"

namespace ph::detail {

bool checkFailed(std::string_view message, const char* file, int line) {
  std::string where = file;
  if (const auto at = where.rfind("/src/"); at != std::string::npos) where.erase(0, at + 1);  // no build paths
  const std::string text = "programming error: " + std::string(message) + " (" + where + ":" + std::to_string(line) + ")";
#ifndef NDEBUG
  std::fprintf(stderr, "[error] %s\n", text.c_str());  // also when the log's echo is off (tests)
  std::fflush(stderr);
  std::abort();
#else
  log::error(text);
  return false;
#endif
}

}  // namespace ph::detail
