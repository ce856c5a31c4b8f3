#include "props/props_services.h"

#include "audio/sounds.h"
#include "camera/camera.h"
#include "input/input.h"
#include "play/play.h"
#include "platform/render/render.h"

namespace playhouse::props {

glm::vec3 screenToWorld(glm::vec3 screen) {
  ph::Camera* cam = ph::Camera::main();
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
  if (SoundManager* s = SoundManager::instance.get()) s->PlayEffect(clip);
}

void playNumberedSound(int n) {
  if (sound_controller* s = sound_controller::instance.get()) s->playsound(n);
}

}  // namespace playhouse::props
