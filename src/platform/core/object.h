#pragma once
// Every scene object, transform and component is an Object with an id and a generation.
// Handles (Ref<T>) keep the id; once the object is destroyed the handle reads as empty.
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/core/check.h"

namespace ph {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  std::uint32_t slot() const { return slot_; }
  std::uint32_t generation() const { return generation_; }
  bool destroyed() const { return destroyed_; }  // destruction requested; the object goes at the end of the frame

 private:
  friend class ObjectRegistry;
  friend class Engine;
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
  bool destroyed_ = false;
};

// Id slots with generations. Looking up a stale id gives null.
class ObjectRegistry {
 public:
  static Object* find(std::uint32_t slot, std::uint32_t generation);
  static std::size_t liveCount();

 private:
  friend class Object;
  static void add(Object& o);
  static void remove(Object& o);
};

// A handle to an object of type T (a scene object, a transform or a component).
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) {  // NOLINT: implicit, a handle is taken from a pointer
    if (object) {
      slot_ = object->slot();
      generation_ = object->generation();
    }
  }
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Ref(const Ref<U>& other) : Ref(other.get()) {}

  T* get() const {
    Object* o = ObjectRegistry::find(slot_, generation_);
    return o ? static_cast<T*>(o) : nullptr;
  }
  // Reaching through an empty handle is a programming error: test it (or use get()) first.
  T* operator->() const { return checked(); }
  T& operator*() const { return *checked(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& other) const { return slot_ == other.slot_ && generation_ == other.generation_; }
  bool operator==(const T* other) const { return get() == other; }
  void reset() { slot_ = generation_ = 0; }

  // A handle of a derived type when the object is one, else empty.
  template <class U>
  Ref<U> as() const {
    return Ref<U>(dynamic_cast<U*>(get()));
  }

 private:
  T* checked() const {
    T* p = get();
    PH_DEBUG_CHECK(p, "a handle used after its object is gone (or never set)");
    return p;
  }
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

}  // namespace ph
