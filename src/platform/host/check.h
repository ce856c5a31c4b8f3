#pragma once
// `playhouse check`: loads every scene and template of a content folder, binds every reference
// and applies every class's scene-data rules, without running any behaviour.
#include <functional>
#include <string>
#include <vector>

namespace ph {

// Every problem as "FILE: /OBJECT/PATH: Component.field: what is wrong" (or "FILE:LINE: ...").
std::vector<std::string> checkContent(const std::string& contentDir, const std::function<void()>& registerGame);

// Prints the problems one a line on standard output; the exit status (0 clean, 1 problems).
int runCheck(const std::string& contentDir, const std::function<void()>& registerGame);

}  // namespace ph
