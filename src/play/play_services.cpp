/*
 * Thin forwarding functions from the play code to the engine's physics, tweens, animation and
 * input, and to the game's shared managers. The main camera, an object's animation player and the
 * sound managers are looked up and tested at each call, so a missing one gives a fallback value or
 * no effect. Nothing is cached here, so a camera or manager replaced between two calls is picked
 * up by the next one.
 */
#include "play/play_services.h"

#include "audio/sounds.h"
#include "camera/camera.h"
#include "input/input.h"
#include "platform/anim/anim.h"
#include "platform/input/input.h"
#include "platform/render/render.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"

namespace playhouse {

using namespace ph;

// ---- physics ----

std::vector<Collider*> physicsOverlapCircle(glm::vec2 point, float radius) {
  // The project's default mask is read at each call, then the overload below does the work.
  return physicsOverlapCircle(point, radius, Engine::get().project().defaultMask());
}

std::vector<Collider*> physicsOverlapCircle(glm::vec2 point, float radius, LayerMask mask) {
  return physics::overlapCircle(point, radius, mask);
}

std::vector<Collider*> physicsOverlapCollider(Collider& c) { return physics::overlapCollider(c, LayerMask{}); }

std::vector<Collider*> physicsRaycastAll(glm::vec2 origin, glm::vec2 direction) {
  std::vector<Collider*> out;
  // One entry per hit, in the order the cast returns them, so the caller can rely on that order.
  for (const auto& hit :
       physics::raycast(origin, direction, physics::kUnlimited, Engine::get().project().defaultMask()))
    out.push_back(hit.collider);
  return out;
}

// ---- drawing, pointer ----

glm::vec3 screenToWorld(glm::vec3 screen) {
  Camera* cam = Camera::main();
  return cam ? cam->screenToWorld(screen) : screen;
}

glm::vec3 pointerScreenPosition() {
  const glm::vec2 p = input::pointerPosition();
  return {p.x, p.y, 0.0f};
}

Camera* mainCamera() { return Camera::main(); }

Transform* mainCameraTransform() {
  Camera* cam = Camera::main();
  return cam ? &cam->transform() : nullptr;
}

bool pointerOverUi() { return !ui::raycast(input::pointerPosition()).empty(); }

// ---- tweens ----

namespace {
// An empty `done` is not attached: it is the default argument of the tween functions, and calling
// an empty std::function throws std::bad_function_call.
void then(Tween t, Done done) {
  if (done) t.onComplete(std::move(done));
}
}  // namespace

void tweenMove(Transform& t, glm::vec3 world, float seconds, Done done) {
  then(tween::move(t, world, seconds), std::move(done));
}
void tweenMoveLocal(Transform& t, glm::vec3 local, float seconds, Done done) {
  then(tween::localMove(t, local, seconds), std::move(done));
}
void tweenMoveY(Transform& t, float worldY, float seconds, Done done) {
  then(tween::moveY(t, worldY, seconds), std::move(done));
}
void tweenScale(Transform& t, glm::vec3 scale, float seconds, Done done) {
  then(tween::scale(t, scale, seconds), std::move(done));
}
// Takes no completion, unlike the moves and scales above, so a caller cannot chain a step onto the
// turn.
void tweenRotate(Transform& t, glm::vec3 eulerDegrees, float seconds) { tween::rotate(t, eulerDegrees, seconds); }
void pauseTweens(Transform& t) { tween::pause(t); }
void killTweens(Transform& t) { tween::kill(t); }

// ---- animation ----

void playState(SceneObject& o, const std::string& state) {
  // An object without a player is left as it is, so callers need not test for one.
  if (auto* player = o.getComponent<AnimationPlayer>()) player->play(state);
}

std::string firstClip(SceneObject& o) {
  auto* player = o.getComponent<AnimationPlayer>();
  return player ? player->idleState() : std::string();
}

// ---- game ----

int sceneMinimumSortingOrder() {
  MainScript* hub = MainScript::instance.get();
  return hub ? hub->minimumSortingOrderForScene : 0;
}

float sceneMaxHeightFromCenter() { return MainScript::maxHeightFromCenter; }

bool gamePaused() { return shared_flags::levelMenuPause; }

bool uiOrMiniGameHoldsTouch() { return GameManager::Instance().ForUI || GameManager::Instance().ForMiniGame; }

// The flag belongs to the class rather than to one camera, so setting it needs no controller
// instance.
void setCameraStop(bool on) { CameraController::stop = on; }

void playEffect(const std::string& clip) {
  if (SoundManager* s = SoundManager::instance.get()) s->PlayEffect(clip);
}

void playLoop(const std::string& clip) {
  if (SoundManager* s = SoundManager::instance.get()) s->PlayLoop(clip);
}

void stopLoop() {
  if (SoundManager* s = SoundManager::instance.get()) s->StopLoop();
}

// Goes to sound_controller, a different manager from the SoundManager behind the three functions
// above.
void playNumberedSound(int n) {
  if (sound_controller* s = sound_controller::instance.get()) s->playsound(n);
}

}  // namespace playhouse
