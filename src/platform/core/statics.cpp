/*
 * Holds one list of named write and reset functions and walks it to dump, restore or name the
 * registered variables.
 */
#include "platform/core/statics.h"

namespace ph {

std::vector<Statics::Entry>& Statics::entries() {
  // Built on first use, whichever caller comes first.
  static std::vector<Entry> e;
  return e;
}

Json Statics::dump(const WriteContext& ctx) {
  Json out = Json::object();
  for (const auto& e : entries()) out[e.name] = e.write(ctx);
  return out;
}

void Statics::resetAll() {
  for (auto& e : entries()) e.reset();
}

std::vector<std::string> Statics::names() {
  std::vector<std::string> n;
  for (const auto& e : entries()) n.push_back(e.name);
  return n;
}

}  // namespace ph
