#pragma once
// Shared by the loader's files: path segments and lookups.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/transform.h"

namespace ph {

struct PathSegment {
  std::string name;
  int index = -1;  // NAME[K]; -1 when no index was written (the first of that name)
};

bool parseSegment(std::string_view text, PathSegment& out);
// The K-th live object of that name in a sibling list.
Transform* pickNamed(const std::vector<Transform*>& list, const PathSegment& seg);
std::vector<std::string_view> splitPath(std::string_view path);
// Walks segments (".", "..", NAME, NAME[K]) from `from`; null with `error` set when one fails.
// `base` names `from` in messages.
Transform* descend(Transform* from, const std::vector<std::string_view>& segments, std::size_t first,
                   std::string& error, const std::string& base = "");
// NAME, or NAME[K] when other siblings share the name.
std::string pathSegment(const std::string& name, const std::vector<Transform*>& siblings, const Transform* self);

}  // namespace ph
