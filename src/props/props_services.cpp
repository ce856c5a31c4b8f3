#include "props/props_services.h"

#include "audio/sounds.h"
#include "camera/camera.h"
#include "input/input.h"
#include "platform/render/render.h"
#include "play/play.h"

namespace playhouse::props {

// Every locker and switch of a room converts the same touch: finding the main camera walks the
// scene, so it is found once a frame.
ph::Camera* mainCamera() {
  static ph::Ref<ph::Camera> cached;
  static long frame = -1;
  const long now = ph::Engine::get().time().frameCount;
  if (frame != now || !cached) {
    cached = ph::Camera::main();
    frame = now;
  }
  return cached.get();
}

glm::vec3 screenToWorld(glm::vec3 screen) {
  ph::Camera* cam = mainCamera();
  glm::vec3 p = cam ? cam->screenToWorld(screen) : screen;
  p.z = 0;
  return p;
}

bool uiRaised() { return GameManager::Instance().ForUI; }
bool uiOrMiniGame() { return GameManager::Instance().ForUI || GameManager::Instance().ForMiniGame; }
bool dragging() { return bool(ItemMover::selectedItem); }
void setCameraStop(bool on) { CameraController::stop = on; }
void setPickStop(bool on) { ItemMover::stop = on; }

void playEffect(const std::string& clip) {
  if (clip.empty()) return;
  if (SoundManager* s = SoundManager::instance.get()) s->PlayEffect(clip);
}

void playNumberedSound(int n) {
  if (sound_controller* s = sound_controller::instance.get()) s->playsound(n);
}

}  // namespace playhouse::props
