/*
 * Turns a fresh pointer press into one onTap() call and keeps a list of the objects such presses
 * touched, so that they can be saved and restored. update() finds the object under the press,
 * hands it to onTap() and then to remember(). keepState() writes the remembered objects as paths
 * next to the script's own fields, and restoreState() reads the same shape back. TwoStateTapScript
 * plugs its slot values into that through keepFields() and restoreFields(). The functions in the
 * tap namespace are reactions for scripts to call from onTap().
 */
#include "scenes/tap_script.h"

#include "audio/sounds.h"
#include "input/shared_flags.h"
#include "platform/core/codec.h"
#include "platform/core/loader.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "play/interactable.h"

namespace playhouse {

using namespace ph;

void TapScript::reflect(ClassBuilder<TapScript>&) {}

namespace {
// Each tap script of a room converts the same press: the main camera is found once a frame.
Camera* mainCamera() {
  // One cache serves every tap script. Starting at frame -1 makes the first call search, and an
  // empty handle forces a new search even within the same frame.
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
  SceneObject* parent = hit->parentObject();
  // Settled before onTap() runs, because the reaction may change the hierarchy. A disabled
  // collider counts too: when an open door is tapped, its closed parent's collider is still off.
  const bool doorLike = parent && parent->getComponent<Collider>();
  onTap(*hit, point);
  // onTap() does not report whether it knew the name, so the object is remembered either way,
  // unless the reaction destroyed it.
  if (hit) remember(*hit);
  if (doorLike && parent && !parent->destroyed()) remember(*parent);
}

void TapScript::remember(SceneObject& changed) {
  // Play objects, and whatever they carry, move; the house keeps them on their own.
  if (changed.persistent() || changed.getComponentInParent<Interactable>()) return;
  // Each object is listed once, in the order of its first press, however often it is tapped.
  for (const auto& r : changed_)
    if (r == &changed) return;
  changed_.push_back(&changed);
}

std::vector<SceneObject*> TapScript::keptObjects() const {
  std::vector<SceneObject*> out;
  // Handles whose object is gone come back null and are left out, so they never reach the saved
  // paths.
  for (const auto& r : changed_)
    if (SceneObject* o = r.get()) out.push_back(o);
  return out;
}

Json TapScript::keepState() const {
  Json changed = Json::array();
  for (SceneObject* o : keptObjects()) changed.push_back(objectPath(*o));
  return {{"changed", std::move(changed)}, {"fields", keepFields()}};
}

// Checks everything before changing anything: all paths are resolved and restoreFields() makes a
// dry run before changed_ is replaced. The result is empty on success and otherwise says what did
// not fit; with apply false only the check is made.
std::string TapScript::restoreState(const Json& state, bool apply) {
  if (!state.is_object() || !state.contains("changed") || !state["changed"].is_array()) return "no list of changed objects";
  std::vector<Ref<SceneObject>> changed;
  for (const Json& p : state["changed"]) {
    SceneObject* o = p.is_string() ? findByPath(p.get<std::string>()) : nullptr;
    if (!o) return p.dump() + " is not in the room";
    changed.push_back(o);
  }
  // A state without "fields" passes as an empty object. The base class accepts that, while
  // TwoStateTapScript refuses it because click_values is then not a list.
  const Json fields = state.value("fields", Json::object());
  if (std::string e = restoreFields(fields, false); !e.empty()) return e;
  if (!apply) return {};
  changed_ = std::move(changed);
  return restoreFields(fields, true);
}

Json TapScript::keepFields() const { return Json::object(); }

std::string TapScript::restoreFields(const Json&, bool) { return {}; }

void TwoStateTapScript::reflect(ClassBuilder<TwoStateTapScript>& c) {
  c.field("click_values", &TwoStateTapScript::click_values);
}

void TwoStateTapScript::onStart() { click_values.assign(kSlots, 1); }

Json TwoStateTapScript::keepFields() const { return {{"click_values", click_values}}; }

std::string TwoStateTapScript::restoreFields(const Json& fields, bool apply) {
  const Json v = fields.value("click_values", Json());
  // The first frame set the script's slots (ten, or as many as the script has); a save holds as many.
  if (!v.is_array() || v.size() != click_values.size())
    return "click_values: not a list of " + std::to_string(click_values.size());
  // Numbers are read into a separate list, so a bad entry halfway through leaves click_values
  // untouched.
  std::vector<int> values(v.size());
  for (std::size_t i = 0; i < v.size(); ++i)
    if (std::string e = readNumber(v[i], values[i]); !e.empty()) return "click_values: " + e;
  if (apply) click_values = std::move(values);
  return {};
}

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
    // The open door is a child of this object, so the closed door must stay active for it to show.
    // Only the collider and the closed picture are switched off, which leaves the next press to
    // the open door.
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
    // Hidden last, once the parent has its collider and closed picture back; this undoes the
    // activation of child 1 made on opening.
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
