#include "scenes/throw_object.h"

#include <algorithm>

#include "platform/core/codec.h"
#include "platform/core/random.h"
#include "platform/physics/physics.h"
#include "platform/tween/tween.h"
#include "scenes/taget_dart_move.h"
#include "scenes/tap_script.h"

namespace playhouse {

using namespace ph;

void throw_object::reflect(ClassBuilder<throw_object>& c) {
  c.field("darts", &throw_object::darts)
      .field("insipoint", &throw_object::insipoint)
      .field("targetpos", &throw_object::targetpos)
      .field("wood_particles", &throw_object::wood_particles)
      .field("dartcollertor", &throw_object::dartcollertor)
      .field("maincamer", &throw_object::maincamer)
      .validate([](const throw_object& t, std::vector<std::string>& problems) {
        if (t.darts.size() < std::size_t(kDartKinds))
          problems.push_back("darts: the thrower needs five dart templates");
        if (!t.insipoint) problems.push_back("insipoint: the thrower needs the point where darts appear");
        if (!t.targetpos) problems.push_back("targetpos: the thrower needs the aiming marker");
        if (!t.dartcollertor) problems.push_back("dartcollertor: the thrower needs the collector of thrown darts");
      });
}

namespace {

Sprite* markerSprite(const Ref<Transform>& marker) {
  Transform* t = marker.get();
  return t ? t->object().getComponent<Sprite>() : nullptr;
}

void setColliderEnabled(SceneObject& o, bool on) {
  if (auto* c = o.getComponent<Collider>()) c->setEnabled(on);
}

}  // namespace

void throw_object::onPointerDown() {
  Transform* marker = targetpos.get();
  Transform* collector = dartcollertor.get();
  Transform* from = insipoint.get();
  if (!marker || !collector || !from || darts.empty() || flying()) return;
  const std::size_t pick = std::size_t(random::range(0, std::min<int>(kDartKinds, int(darts.size()))));

  tap::playSound(61);
  if (Camera* cam = maincamer.get()) {
    Ref<Camera> punched = cam;
    tween::orthoSize(*cam, 4.8f, 0.05f).onComplete([punched] {
      if (Camera* c = punched.get()) tween::orthoSize(*c, 5.0f, 0.05f);
    });
  }
  if (Sprite* s = markerSprite(targetpos)) s->setAlpha(0.0f);
  taget_dart_move::targetlock = true;
  setColliderEnabled(object(), false);

  SceneObject* dart = Engine::get().instantiate(darts[pick], from->position());
  if (!dart) {
    // A template that cannot be made throws nothing; the thrower is ready again at once.
    ready();
    return;
  }
  dart->transform().setParent(collector, true);
  if (Transform* first = dart->transform().child(0))
    if (Sprite* s = first->object().getComponent<Sprite>()) s->setSortingOrder(s->sortingOrder + 1);
  flying_ = dart;

  // The marker's place in the collector's frame: the two share one frame in the scene, and this
  // keeps the landing on the marker even where they do not.
  const glm::vec3 goal = collector->inverseTransformPoint(marker->position());
  Ref<throw_object> self = this;
  tween::localMove(dart->transform(), goal, kFlightSeconds).onComplete([self] {
    if (throw_object* t = self.get()) t->land();
  });
}

void throw_object::land() {
  SceneObject* dart = flying_.get();
  if (!dart) return;
  if (ParticleEffect* fx = wood_particles.get()) {
    fx->transform().setPosition(dart->transform().position());
    fx->play();
  }
  tap::playSound(62);
  flying_ = nullptr;
  ready();
}

void throw_object::ready() {
  taget_dart_move::targetlock = false;
  if (Sprite* s = markerSprite(targetpos)) s->setAlpha(kMarkerAlpha);
  setColliderEnabled(object(), true);
}

void throw_object::onDisable() {
  // The game closed with a dart in the air: its flight ends with it, and the next game starts ready
  // instead of with a frozen marker and a thrower that takes no press.
  if (!flying_ && !taget_dart_move::targetlock) return;
  if (SceneObject* dart = flying_.get()) tween::kill(dart->transform());
  flying_ = nullptr;
  ready();
}

}  // namespace playhouse
