#pragma once
// Checks of programming errors at the engine's entry points (a handle used after its object is
// gone, a call from the wrong stage). Not for bad data: content errors are logged and handled.
//
//   if (!PH_DEBUG_CHECK(!inFrame_, "frame() called from inside a frame")) return;
//
// The condition is evaluated once and the expression has its value. A failed check logs an error
// naming the place; in debug builds (the tests') it then aborts, so the misuse is found where it
// happens. Release builds go on, and the caller decides how to refuse the call.
#include <string_view>

namespace ph::detail {
// Logs "programming error: MESSAGE (FILE:LINE)"; aborts unless NDEBUG. Returns false.
bool checkFailed(std::string_view message, const char* file, int line);
}  // namespace ph::detail

#define PH_DEBUG_CHECK(cond, message) ((cond) ? true : ::ph::detail::checkFailed((message), __FILE__, __LINE__))
