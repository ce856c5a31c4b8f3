#pragma once
// The name of the JSON value type, without the JSON library. Headers that only pass values along
// include this; files that read or write JSON include <nlohmann/json.hpp> (codec.h does).
#include <nlohmann/json_fwd.hpp>

namespace ph {
using Json = nlohmann::json;
}  // namespace ph
