#pragma once
// Scene text for hierarchies of a given depth: the loader's and the checker's depth tests.
#include <string>

namespace ph::test {

// `levels` objects, each the only child of the one before: {"name": "n", "children": [...]}.
inline std::string objectChain(int levels) {
  std::string out;
  for (int i = 0; i < levels; ++i) out += R"({"name": "n", "children": [)";
  for (int i = 0; i < levels; ++i) out += "]}";
  return out;
}

// The path of the deepest object of objectChain(levels): "/n/n/...".
inline std::string objectChainPath(int levels) {
  std::string out;
  for (int i = 0; i < levels; ++i) out += "/n";
  return out;
}

}  // namespace ph::test
