/*
 * Turns a sideways drag into a camera position held between two x limits. The limits are computed
 * from the hub's background at the start and whenever OnSceneChange runs; until that succeeds, no
 * step moves the camera. Each frame update begins, ends or continues a pan, and a step measures
 * from where the pan began, so bringing the finger back brings the view back.
 */
#include "camera/camera_controller.h"

#include <algorithm>

#include "input/input.h"
#include "platform/core/codec.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"

namespace playhouse {

ph::Ref<CameraController> CameraController::instance;
bool CameraController::stop = false;

// With orthoSize 5 and aspect 2 the half width is 10, so a background centred at 0 and 30 wide
// gives -5 and 5. One only 16 wide gives 2 and -2, and panStep then settles on -2.
CameraLimits cameraLimits(float orthoSize, float aspect, float bgX, float bgWidth) {
  const float halfWidth = orthoSize * aspect;
  return {halfWidth + (bgX - 0.5f * bgWidth), bgX + 0.5f * bgWidth - halfWidth};
}

bool cameraLimits(const ph::Camera& camera, const ph::Transform& background, CameraLimits& out) {
  const ph::Sprite* sprite = background.object().getComponent<ph::Sprite>();
  if (!sprite) return false;
  const float aspect = ph::screen::height() > 0 ? float(ph::screen::width()) / float(ph::screen::height()) : 1.0f;
  out = cameraLimits(camera.orthographicSize, aspect, background.position().x, sprite->bounds().size().x);
  return true;
}

void CameraController::reflect(ph::ClassBuilder<CameraController>& c) {
  c.field("isTouchEnabled", &CameraController::isTouchEnabled)
      .field("minimum_CameraX", &CameraController::minimum_CameraX)
      .field("maximum_CameraX", &CameraController::maximum_CameraX)
      .field("onTouchMove", &CameraController::onTouchMove)
      .step("OnSceneChange", &CameraController::OnSceneChange);
}

void CameraController::onCreate() {
  instance = this;
  isTouchEnabled = true;
}

void CameraController::onStart() {
  myCamera = object().getComponent<ph::Camera>();
  OnSceneChange();
}

void CameraController::OnSceneChange() {
  MainScript* hub = MainScript::instance.get();
  bgTransform = hub ? hub->bgTransform : ph::Ref<ph::Transform>();
  CameraLimits limits;
  // The references are tested before they are dereferenced; on failure the old limits stay in the
  // fields but limitsKnown_ keeps panStep from using them.
  limitsKnown_ = myCamera && bgTransform && cameraLimits(*myCamera, *bgTransform, limits);
  if (!limitsKnown_) {
    ph::log::warning("CameraController: no camera, touch hub or background sprite; the camera does not pan");
    return;
  }
  minimum_CameraX = limits.min;
  maximum_CameraX = limits.max;
}

void CameraController::update() {
  const GameManager& gm = GameManager::Instance();
  if (gm.ForUI || gm.ForMiniGame) return;
  if (ph::input::pointerDown()) {
    beginPan();
  } else if (ph::input::pointerUp()) {
    onTouchMove = false;
  } else if (onTouchMove) {
    panStep();
  }
}

void CameraController::beginPan() {
  // Controls matter only at the press: a pan already begun goes on across them, whereas stop is
  // tested again at each step.
  if (ph::ui::pointerOverControl() || ph::ui::selected() || stop) return;
  const glm::vec2 p = ph::input::pointerPosition();
  TouchStartingPosition = {p.x, p.y, 0.0f};
  CameraStartingPostion = transform().position();
  onTouchMove = true;
}

void CameraController::panStep() {
  if (stop || !limitsKnown_) return;
  ph::Camera* camera = myCamera.get();
  if (!camera) return;
  const glm::vec2 p = ph::input::pointerPosition();
  currentTouchPosition = {p.x, p.y, 0.0f};
  // Both points go through the camera as it stands now, so its own movement since the press
  // cancels out. A drag of 2 units to the right from camera x 1 gives -1, before the limits.
  const float d = camera->screenToWorld(currentTouchPosition).x - camera->screenToWorld(TouchStartingPosition).x;
  // min/max rather than clamp: a background narrower than the view must not break the order of the bounds.
  const float x = std::min(std::max(CameraStartingPostion.x - d, minimum_CameraX), maximum_CameraX);
  transform().setPosition({x, transform().position().y, -10.0f});
}

}  // namespace playhouse
