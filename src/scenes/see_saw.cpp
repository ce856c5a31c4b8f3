#include "scenes/see_saw.h"

#include "platform/anim/anim.h"
#include "platform/core/codec.h"
#include "scenes/set_off_sitting_collider.h"
#include "scenes/tap_script.h"

namespace playhouse {

using namespace ph;

void see_saw::reflect(ClassBuilder<see_saw>& c) {
  c.field("onetime", &see_saw::onetime)
      .field("onetime2", &see_saw::onetime2)
      .field("onetime3", &see_saw::onetime3)
      .field("countss", &see_saw::countss)
      .step("delays", &see_saw::delays);
  c.validate([](const see_saw& s, std::vector<std::string>& problems) {
    for (std::size_t i = 0; i < 2; ++i) {
      const Transform* seat = s.transform().child(i);
      if (!seat || !seat->object().getComponent<set_off_sitting_collider>())
        problems.push_back("child " + std::to_string(i) + " must be a seat with a set_off_sitting_collider");
    }
  });
}

int see_saw::seatCount(std::size_t child) const {
  const Transform* seat = transform().child(child);
  const auto* s = seat ? seat->object().getComponent<set_off_sitting_collider>() : nullptr;
  return s ? s->count : 0;
}

void see_saw::watchSeat(std::size_t child, bool& counted) {
  const bool taken = seatCount(child) < 0;
  if (taken && !counted) {
    counted = true;
    countss += 1;
  } else if (!taken && counted) {
    counted = false;
    countss -= 1;
  }
}

void see_saw::update() {
  watchSeat(0, onetime);
  watchSeat(1, onetime2);
  if (countss > 1) {
    // One start is waiting at a time: a call queued every frame would keep firing for half a
    // second after a child got off and restart the sound each time.
    if (!isInvoking("delays")) invoke("delays", 0.5f);
    rocking_ = true;
  } else {
    onetime3 = false;
    cancelInvoke("delays");
    if (rocking_) {
      // Only on the change: sound 61 may be another toy's while the see-saw stands still.
      rocking_ = false;
      tap::stopSound(61);
      if (auto* a = object().getComponent<AnimationPlayer>()) a->setBool("motion", false);
    }
  }
}

void see_saw::delays() {
  if (!onetime3) {
    tap::playSound(61);
    onetime3 = true;
  }
  if (auto* a = object().getComponent<AnimationPlayer>()) a->setBool("motion", true);
}

}  // namespace playhouse
