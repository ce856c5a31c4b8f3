#include "scenes/bukets_move.h"

#include "input/shared_flags.h"
#include "platform/core/codec.h"
#include "platform/physics/physics.h"
#include "scenes/tap_script.h"

namespace playhouse {

using namespace ph;
using namespace tap;

namespace {
constexpr float kEmptyTime = 3.0f;  // seconds of carrying from full to empty
constexpr float kPours = 0.05f;     // above this level the tipped bucket pours
constexpr float kLow = 0.06f;       // from this level on, the pour stops once the level is low again
}  // namespace

void bukets_move::reflect(ClassBuilder<bukets_move>& c) {
  c.field("baketparticle", &bukets_move::baketparticle)
      .field("backetddustlayer", &bukets_move::backetddustlayer)
      .field("onetime", &bukets_move::onetime)
      .field("playparticles_one_time", &bukets_move::playparticles_one_time)
      .field("playparticles_one_time2", &bukets_move::playparticles_one_time2);
  c.validate([](const bukets_move& b, std::vector<std::string>& problems) {
    if (!b.backetddustlayer) problems.push_back("backetddustlayer: the bucket needs its sand level");
    if (!b.object().getComponent<Collider>()) problems.push_back("the bucket needs a collider to be dragged by");
  });
}

void bukets_move::onStart() {
  const glm::vec3 p = transform().position();
  initail = {p.x, p.y};
}

float bukets_move::level() const {
  SceneObject* l = backetddustlayer.get();
  return l ? l->transform().localPosition().y : 0.0f;
}

void bukets_move::onPointerDown() {
  if (shared_flags::levelMenuPause) return;
  // A bucket caught on its way home stays in the finger rather than sliding on under it.
  tween::kill(transform());
  hold_.take();
  // Raised from the press on, so the camera does not start a pan under the bucket.
  sand::holdTouch(true);
  playSound(41);
  Ref<bukets_move> self = this;
  tween::localRotate(transform(), {0.0f, 0.0f, 140.0f}, 0.0f).onComplete([self] {
    if (bukets_move* b = self.get()) b->tipped();
  });
}

void bukets_move::tipped() {
  if (SceneObject* l = backetddustlayer.get()) {
    if (onetime && empty_.active()) {
      empty_.play();
    } else {
      // A fresh sinking; a rise the spoon left paused would fight it, so it goes.
      tween::kill(l->transform());
      empty_ = tween::localMoveY(l->transform(), 0.0f, kEmptyTime);
      onetime = true;
    }
  }
  playChildEffect(object(), 0);
}

void bukets_move::onPointerDrag() {
  if (shared_flags::levelMenuPause) return;
  if (level() > kPours && !playparticles_one_time) {
    if (ParticleEffect* fx = baketparticle.get()) fx->play();
    playparticles_one_time = true;
  }
  sand::holdTouch(true);
  transform().setPosition(sand::pointerWorld());
}

void bukets_move::onPointerUp() {
  if (hold_.release()) letGo();
}

void bukets_move::letGo() {
  hold_.end();
  playSound(0);
  playparticles_one_time = false;
  if (SceneObject* l = backetddustlayer.get()) tween::pause(l->transform());
  tween::kill(transform());
  transform().setLocalEulerAngles({0.0f, 0.0f, 0.0f});
  if (ParticleEffect* fx = baketparticle.get()) fx->stop();
  tween::move(transform(), {initail.x, initail.y, 0.0f}, 0.3f).onComplete([] { sand::holdTouch(false); });
}

void bukets_move::update() {
  if (hold_.releaseDue()) letGo();
  const float y = level();
  if (y <= 0.0f) {
    spoon_drag::onetime = false;
    onetime = false;
  }
  if (y <= kPours && playparticles_one_time2) {
    if (ParticleEffect* fx = baketparticle.get()) fx->stop();
    playparticles_one_time2 = false;
  }
  // The level's own height in the bucket: measured in the world, it would hang on where the
  // bucket is carried, and the pour of an empty bucket held low would never stop.
  if (y >= kLow) playparticles_one_time2 = true;
}

}  // namespace playhouse
