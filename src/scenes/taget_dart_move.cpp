#include "scenes/taget_dart_move.h"

#include "platform/core/codec.h"
#include "platform/core/random.h"
#include "platform/tween/tween.h"

namespace playhouse {

bool taget_dart_move::targetlock = false;

void taget_dart_move::reflect(ph::ClassBuilder<taget_dart_move>& c) {
  c.field("speed", &taget_dart_move::speed)
      .field("xPos", &taget_dart_move::xPos)
      .field("yPos", &taget_dart_move::yPos)
      .field("onetime", &taget_dart_move::onetime);
}

void taget_dart_move::update() {
  if (targetlock) {
    // The hop is dropped where it is: the dart flies to this very place.
    onetime = false;
    ph::tween::kill(transform());
    return;
  }
  if (onetime) return;
  xPos = ph::random::range(kMinX, kMaxX);
  yPos = ph::random::range(kMinY, kMaxY);
  ph::tween::kill(transform());
  ph::Ref<taget_dart_move> self = this;  // the marker may be gone when the hop ends
  ph::tween::localMove(transform(), {xPos, yPos, 0.0f}, kHopSeconds).onComplete([self] {
    if (taget_dart_move* m = self.get()) m->onetime = false;
  });
  onetime = true;
}

}  // namespace playhouse
