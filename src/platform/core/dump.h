#pragma once
// The state dump: time, scene, every object in hierarchy order with its placement and reflected
// fields, the registered statics, each engine service's section and the log.
#include <functional>
#include <string>

#include "platform/core/json_fwd.h"

namespace ph {

class Engine;
class SceneObject;
class WriteContext;

// Adds module-specific data to an object's entry (the render module's "sprites").
using ObjectDumper = std::function<void(const SceneObject&, Json& entry, const WriteContext&)>;
void addObjectDumper(const std::string& name, ObjectDumper dumper);  // once per name; a later one replaces it

// The whole state (docs/headless.md describes its shape); numbers rounded to 1e-5 so dumps compare stably.
Json dumpState(const Engine& engine);
// Writes JSON to a file (two-space indent). "" or what went wrong.
[[nodiscard]] std::string writeJson(const Json& j, const std::string& file);

}  // namespace ph
