// The extra OBJECT keys that modules define ("rect" for UI placement), read and written by name.
#include "platform/core/loader_internal.h"

namespace ph {

namespace {
std::map<std::string, ObjectKey>& keys() {
  static std::map<std::string, ObjectKey> all;
  return all;
}
}  // namespace

const std::map<std::string, ObjectKey>& objectKeys() { return keys(); }

void registerObjectKey(const std::string& key, ObjectKeyReader reader, ObjectKeyWriter writer) {
  keys()[key] = {std::move(reader), std::move(writer)};
}

}  // namespace ph
