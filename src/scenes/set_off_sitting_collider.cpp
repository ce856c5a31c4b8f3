/*
 * Polls the first six seat points each frame and acts only when the seat changes between empty and
 * taken. `onetimes` remembers which side of that change it is on, so colliders are switched and
 * `count` is summed once per sitting.
 */
#include "scenes/set_off_sitting_collider.h"

#include <string>

#include "platform/core/codec.h"

namespace playhouse {

using namespace ph;

void set_off_sitting_collider::reflect(ClassBuilder<set_off_sitting_collider>& c) {
  c.field("chairs_collider", &set_off_sitting_collider::chairs_collider)
      .field("obje_chairs", &set_off_sitting_collider::obje_chairs)
      .field("onetimes", &set_off_sitting_collider::onetimes)
      .field("count", &set_off_sitting_collider::count);
  c.validate([](const set_off_sitting_collider& s, std::vector<std::string>& problems) {
    if (s.obje_chairs.size() < kWatched)
      problems.push_back("obje_chairs: a seat needs at least six seat points, got " +
                         std::to_string(s.obje_chairs.size()));
  });
}

bool set_off_sitting_collider::taken(std::size_t i) const {
  const SceneObject* point = i < obje_chairs.size() ? obje_chairs[i].get() : nullptr;
  return point && point->transform().childCount() > 0;
}

void set_off_sitting_collider::update() {
  bool anyTaken = false;
  for (std::size_t i = 0; i < kWatched; ++i) anyTaken = anyTaken || taken(i);
  if (anyTaken && !onetimes) {
    const int points = int(obje_chairs.size());
    for (std::size_t i = 0; i < chairs_collider.size(); ++i) {
      if (Collider* c = chairs_collider[i].get()) c->setEnabled(false);
      // A taken point adds the number of seat points and a free one subtracts it. With six points,
      // six colliders and one sitter that is 6 - 5 * 6 = -24, below 0 as the see-saw expects.
      count += points * (taken(i) ? 1 : -1);
    }
    onetimes = true;
  } else if (!anyTaken && onetimes) {
    // Reopened whatever the count came to: a seat whose colliders stayed shut with nobody on it
    // could never be sat on again.
    for (const Ref<Collider>& r : chairs_collider)
      if (Collider* c = r.get()) c->setEnabled(true);
    // The next sitting adds to this value, so it has to start from 0 again.
    count = 0;
    onetimes = false;
  }
}

}  // namespace playhouse
