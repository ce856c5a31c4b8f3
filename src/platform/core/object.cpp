/*
 * Keeps the table that turns a handle's slot and generation back into an object. Constructing an
 * Object claims a slot and destroying it releases the slot for reuse. A handle matches only while
 * the generation it copied is still current.
 */
#include "platform/core/object.h"

#include <cassert>

namespace ph {
namespace {
struct Slot {
  Object* object = nullptr;
  std::uint32_t generation = 0;
};
struct Slots {
  std::vector<Slot> slots{Slot{}};  // slot 0 is never used, so a default handle is empty
  std::vector<std::uint32_t> free;
  std::size_t live = 0;
};
Slots& slots() {
  static Slots s;
  return s;
}
}  // namespace

Object::Object() { ObjectRegistry::add(*this); }
Object::~Object() { ObjectRegistry::remove(*this); }

Object* ObjectRegistry::find(std::uint32_t slot, std::uint32_t generation) {
  auto& s = slots();
  if (slot == 0 || slot >= s.slots.size()) return nullptr;
  const Slot& e = s.slots[slot];
  return e.generation == generation ? e.object : nullptr;
}

std::size_t ObjectRegistry::liveCount() { return slots().live; }

void ObjectRegistry::add(Object& o) {
  auto& s = slots();
  std::uint32_t index;
  if (!s.free.empty()) {
    index = s.free.back();
    s.free.pop_back();
  } else {
    index = std::uint32_t(s.slots.size());
    s.slots.push_back({});
  }
  Slot& e = s.slots[index];
  // The generation rises on both claim and release: a new slot's first object has 1, the freed
  // slot 2, the next object there 3, so an old handle cannot match the newcomer.
  e.generation++;
  e.object = &o;
  o.slot_ = index;
  o.generation_ = e.generation;
  s.live++;
}

void ObjectRegistry::remove(Object& o) {
  auto& s = slots();
  assert(o.slot_ < s.slots.size() && s.slots[o.slot_].object == &o);
  Slot& e = s.slots[o.slot_];
  e.object = nullptr;
  e.generation++;  // every handle to the old object is now stale
  s.free.push_back(o.slot_);
  s.live--;
}

}  // namespace ph
