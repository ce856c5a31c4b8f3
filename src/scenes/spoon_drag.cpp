#include "scenes/spoon_drag.h"

#include "input/game_manager.h"
#include "input/shared_flags.h"
#include "platform/core/codec.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "scenes/tap_script.h"

namespace playhouse {

using namespace ph;
using namespace tap;

bool spoon_drag::onetime = false;
bool spoon_drag::onetime2 = false;

namespace {
constexpr float kFullLevel = 0.38f;  // local y of the sand level in a full bucket
constexpr float kPourTime = 2.5f;    // seconds of pouring from empty to full
constexpr float kPourCount = 7.0f;   // the spoon's count at which its sand effects stop
}  // namespace

namespace sand {
glm::vec3 pointerWorld() {
  Camera* cam = Camera::main();
  if (!cam) return glm::vec3(0.0f);
  const glm::vec2 s = input::pointerPosition();
  glm::vec3 p = cam->screenToWorld({s.x, s.y, 0.0f});
  p.z = 0;
  return p;
}
void holdTouch(bool on) {
  GameManager& gm = GameManager::Instance();
  gm.ForMiniGame = on;
  gm.ForUI = on;
}
bool Hold::release() {
  if (!shared_flags::levelMenuPause) return true;
  later_ = held_;
  return false;
}
bool Hold::releaseDue() const { return later_ && !shared_flags::levelMenuPause; }
}  // namespace sand

void spoon_drag::reflect(ClassBuilder<spoon_drag>& c) {
  c.field("sandfill", &spoon_drag::sandfill)
      .field("sanddrop", &spoon_drag::sanddrop)
      .field("timer_count", &spoon_drag::timer_count)
      .field("yes_in_backet", &spoon_drag::yes_in_backet)
      .field("buket_sand_layer", &spoon_drag::buket_sand_layer)
      .field("dust_layer", &spoon_drag::dust_layer);
  c.validate([](const spoon_drag& s, std::vector<std::string>& problems) {
    if (!s.buket_sand_layer) problems.push_back("buket_sand_layer: the spoon needs the bucket's sand level");
    if (!s.dust_layer) problems.push_back("dust_layer: the spoon needs the sand it carries");
    if (!s.object().getComponent<Collider>()) problems.push_back("the spoon needs a collider to be dragged by");
  });
}

void spoon_drag::onStart() {
  const glm::vec3 p = transform().position();
  initail = {p.x, p.y};
}

Sprite* spoon_drag::dustSprite() const {
  SceneObject* dust = dust_layer.get();
  Transform* c = dust ? dust->transform().child(0) : nullptr;
  return c ? c->object().getComponent<Sprite>() : nullptr;
}

void spoon_drag::onPointerDown() {
  if (shared_flags::levelMenuPause) return;
  // A spoon caught on its way home stays in the finger rather than sliding on under it.
  tween::kill(transform());
  hold_.take();
  // Raised from the press on, so the camera does not start a pan under the spoon.
  sand::holdTouch(true);
  playSound(41);
  if (SceneObject* dust = dust_layer.get()) dust->setActive(true);
  transform().setLocalEulerAngles({0.0f, 0.0f, 50.0f});
  playChildEffect(object(), 0);
}

void spoon_drag::onPointerDrag() {
  if (shared_flags::levelMenuPause) return;
  sand::holdTouch(true);
  transform().setPosition(sand::pointerWorld());
}

void spoon_drag::onPointerUp() {
  if (hold_.release()) letGo();
}

void spoon_drag::letGo() {
  hold_.end();
  playSound(0);
  tween::kill(transform());
  transform().setLocalEulerAngles({0.0f, 0.0f, 0.0f});
  Ref<spoon_drag> self = this;
  tween::move(transform(), {initail.x, initail.y, 0.0f}, 0.3f).onComplete([self] {
    if (spoon_drag* s = self.get()) s->home();
  });
}

void spoon_drag::home() {
  sand::holdTouch(false);
  timer_count = 0;
  // The next spoonful shrinks and fades from full again; the old pour's paused tweens would only
  // fight it.
  shrink_.kill();
  fade_.kill();
  if (Sprite* s = dustSprite()) s->color.a = 1.0f;
  if (SceneObject* dust = dust_layer.get()) {
    const glm::vec3 sc = dust->transform().localScale();
    dust->transform().setLocalScale({sc.x, 1.0f, sc.z});
    dust->setActive(false);
  }
  onetime2 = false;
}

void spoon_drag::onTriggerEnter(Collider& other) {
  if (shared_flags::levelMenuPause || other.object().name() != "bucket") return;
  // Only a spoon in the finger pours: a bucket carried over the spoon lying at home fills nothing.
  if (!hold_.held()) return;
  if (timer_count < kPourCount) {
    if (ParticleEffect* fx = sanddrop.get()) fx->play();
    if (ParticleEffect* fx = sandfill.get()) fx->play();
  }
  if (SceneObject* level = buket_sand_layer.get()) {
    // The spoon goes by its own rise rather than by `onetime`: the bucket clears that in the very
    // frame a fill begins, while the level still stands at 0, and a fresh 2.5 s rise from where the
    // level stood would make a paused fill longer every time the spoon left the bucket.
    if (fill_.active()) {
      fill_.play();
    } else {
      // A fresh rise; an emptying left paused by the bucket would fight it, so it goes.
      tween::kill(level->transform());
      fill_ = tween::localMoveY(level->transform(), kFullLevel, kPourTime);
    }
    onetime = true;
  }
  if (onetime2) {
    shrink_.play();
    fade_.play();
  } else {
    if (SceneObject* dust = dust_layer.get()) shrink_ = tween::scaleY(dust->transform(), 0.0f, kPourTime);
    if (Sprite* s = dustSprite()) fade_ = tween::fade(*s, 0.0f, kPourTime);
    onetime2 = true;
  }
  yes_in_backet = true;
}

void spoon_drag::onTriggerExit(Collider& other) {
  if (shared_flags::levelMenuPause || other.object().name() != "bucket" || !yes_in_backet) return;
  if (ParticleEffect* fx = sanddrop.get()) fx->stop();
  if (ParticleEffect* fx = sandfill.get()) fx->stop();
  yes_in_backet = false;
  fill_.pause();
  shrink_.pause();
  fade_.pause();
}

void spoon_drag::update() {
  if (hold_.releaseDue()) letGo();
  if (yes_in_backet && timer_count <= kPourCount) timer_count += 0.1f;
  if (timer_count >= kPourCount) {
    if (ParticleEffect* fx = sanddrop.get()) fx->stop();
    if (ParticleEffect* fx = sandfill.get()) fx->stop();
  }
}

}  // namespace playhouse
