#pragma once
// Every created instance of one component type, in creation order. A service that needs its few
// components every frame keeps them here instead of walking the whole scene.
#include <algorithm>
#include <vector>

#include "platform/core/object.h"

namespace ph {

template <class T>
class InstanceList {
 public:
  void add(T& c) { items_.push_back(&c); }
  void remove(T& c) {
    std::erase_if(items_, [&](const Ref<T>& r) { return !r || r.get() == &c; });
  }
  // The instances still alive, in creation order.
  std::vector<T*> alive() {
    std::vector<T*> out;
    out.reserve(items_.size());
    bool stale = false;
    for (const auto& r : items_)
      if (T* t = r.get())
        out.push_back(t);
      else
        stale = true;
    if (stale) std::erase_if(items_, [](const Ref<T>& r) { return !r; });
    return out;
  }
  std::size_t size() const { return items_.size(); }

 private:
  std::vector<Ref<T>> items_;
};

}  // namespace ph
