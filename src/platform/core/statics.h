#pragma once
// The registry of the design's shared static fields, listed in the dump under "Class.field".
// Game classes register theirs once, in their module's register function:
//   Statics::add("ItemMover.stop", &ItemMover::stop);
#include <functional>
#include <string>
#include <vector>

#include "platform/core/codec.h"

namespace ph {

class Statics {
 public:
  template <class T>
  static void add(const std::string& name, T* variable) {
    for (auto& e : entries())
      if (e.name == name) return;  // registered once
    const T initial = *variable;
    entries().push_back({name, [variable](const WriteContext& ctx) { return Codec<T>::write(*variable, ctx); },
                         [variable, initial] { *variable = initial; }});
  }
  static Json dump(const WriteContext& ctx);  // {"Class.field": value, ...}, sorted by name
  static void resetAll();                     // every registered static back to its first value (tests)
  static std::vector<std::string> names();

 private:
  struct Entry {
    std::string name;
    std::function<Json(const WriteContext&)> write;
    std::function<void()> reset;
  };
  static std::vector<Entry>& entries();
};

}  // namespace ph
