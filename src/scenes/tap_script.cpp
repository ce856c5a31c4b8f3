#include "scenes/tap_script.h"

#include "audio/sounds.h"
#include "input/shared_flags.h"
#include "platform/core/codec.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"

namespace playhouse {

using namespace ph;

void TapScript::reflect(ClassBuilder<TapScript>&) {}

namespace {
// Each tap script of a room converts the same press: the main camera is found once a frame.
Camera* mainCamera() {
  static Ref<Camera> cached;
  static long frame = -1;
  const long now = Engine::get().time().frameCount;
  if (frame != now || !cached) {
    cached = Camera::main();
    frame = now;
  }
  return cached.get();
}
}  // namespace

void TapScript::update() {
  const glm::vec2 screen = input::pointerPosition();
  if (!ui::raycast(screen).empty()) return;
  if (shared_flags::levelMenuPause) return;
  if (!input::pointerDown()) return;
  Camera* cam = mainCamera();
  if (!cam) return;
  glm::vec3 point = cam->screenToWorld({screen.x, screen.y, 0.0f});
  point.z = 0;
  // A ray of no direction is a point query: the collider lying at the point, first created first.
  const auto hits = physics::raycast(glm::vec2(point), glm::vec2(0.0f));
  if (hits.empty() || !hits.front().collider) return;
  // The reaction may disable the collider; the object is reached through a handle taken first.
  Ref<SceneObject> hit = &hits.front().collider->object();
  onTap(*hit, point);
}

void TwoStateTapScript::reflect(ClassBuilder<TwoStateTapScript>& c) {
  c.field("click_values", &TwoStateTapScript::click_values);
}

void TwoStateTapScript::onStart() { click_values.assign(kSlots, 1); }

namespace tap {

void playSound(int n) {
  if (sound_controller* s = sound_controller::instance.get()) s->playsound(n);
}

void stopSound(int n) {
  if (sound_controller* s = sound_controller::instance.get()) s->stopsound(n);
}

Transform* child(SceneObject& o, std::size_t index) { return o.transform().child(index); }

void setChildActive(SceneObject& o, std::size_t index, bool on) {
  if (Transform* c = child(o, index)) c->object().setActive(on);
}

void playChildEffect(SceneObject& o, std::size_t index) {
  if (Transform* c = child(o, index))
    if (auto* fx = c->object().getComponent<ParticleEffect>()) fx->play();
}

void stopChildEffect(SceneObject& o, std::size_t index) {
  if (Transform* c = child(o, index))
    if (auto* fx = c->object().getComponent<ParticleEffect>()) fx->stop();
}

void stopTweens(Transform& t) { tween::kill(t); }

bool doorPair(SceneObject& hit, std::string_view closed, std::string_view open) {
  if (hit.name() == closed) {
    if (auto* c = hit.getComponent<Collider>()) c->setEnabled(false);
    playSound(58);
    setChildActive(hit, 0, false);
    setChildActive(hit, 1, true);
    return true;
  }
  if (hit.name() == open) {
    if (SceneObject* parent = hit.parentObject()) {
      if (auto* c = parent->getComponent<Collider>()) c->setEnabled(true);
      playSound(57);
      setChildActive(*parent, 0, true);
    } else {
      playSound(57);
    }
    hit.setActive(false);
    return true;
  }
  return false;
}

void playEffectAt(ParticleEffect* effect, glm::vec3 point) {
  if (!effect) return;
  point.z = 0;
  effect->transform().setPosition(point);
  effect->play();
}

}  // namespace tap

}  // namespace playhouse
