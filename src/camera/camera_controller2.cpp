/*
 * Chains three camera tweens, each started by the completion of the one before, and then switches
 * scene objects. onStart takes the sweep's ends from the panning limits, and the last completion
 * calls handOver. If the camera, the background or the limits are missing, no tween starts, so
 * handOver does not run either.
 */
#include "camera/camera_controller2.h"

#include "camera/camera_controller.h"
#include "platform/core/codec.h"
#include "platform/tween/tween.h"

namespace playhouse {

ph::Ref<CameraController2> CameraController2::instance;
bool CameraController2::setmove = false;

void CameraController2::reflect(ph::ClassBuilder<CameraController2>& c) {
  c.field("minimum_CameraX", &CameraController2::minimum_CameraX)
      .field("maximum_CameraX", &CameraController2::maximum_CameraX)
      .field("bgTransform", &CameraController2::bgTransform)
      .field("imageeffect", &CameraController2::imageeffect)
      .field("myCamera", &CameraController2::myCamera)
      .field("mopupos", &CameraController2::mopupos)
      .field("minx", &CameraController2::minx)
      .field("maxx", &CameraController2::maxx)
      .field("othercamer", &CameraController2::othercamer)
      .field("othersce", &CameraController2::othersce)
      .field("curentscene", &CameraController2::curentscene)
      .validate([](const CameraController2& c, std::vector<std::string>& problems) {
        if (!c.myCamera) problems.push_back("myCamera: the sweep needs a camera");
        if (!c.bgTransform) problems.push_back("bgTransform: the sweep needs the background object");
      });
}

void CameraController2::onCreate() { instance = this; }

void CameraController2::onStart() {
  ph::Camera* camera = myCamera.get();
  CameraLimits limits;
  if (!camera || !bgTransform || !cameraLimits(*camera, *bgTransform, limits)) {
    ph::log::warning("CameraController2: no camera or background sprite; the sweep does not run");
    return;
  }
  minimum_CameraX = limits.min;
  maximum_CameraX = limits.max;
  // Limits of -4 and 4 give a sweep from 7 down to -7.
  minx = minimum_CameraX - 3;
  maxx = maximum_CameraX + 3;
  ph::Ref<CameraController2> self(this);
  ph::Ref<ph::Transform> cam(&camera->transform());
  // A duration of 0 makes this a jump. The callbacks run later, so they hold Refs and test them;
  // if an object they need is gone, the chain ends there.
  ph::tween::moveX(camera->transform(), maxx, 0).onComplete([self, cam] {
    if (!self || !cam) return;
    ph::tween::moveX(*cam, self->minx, 5).onComplete([self, cam] {
      if (!self || !cam) return;
      ph::tween::moveX(*cam, 0, 2).onComplete([self] {
        if (self) self->handOver();
      });
    });
  });
}

// Empty references are skipped. The sweeping camera is switched off last, after its replacement is
// on.
void CameraController2::handOver() {
  if (ph::SceneObject* o = imageeffect.get()) o->setActive(true);
  if (ph::SceneObject* o = curentscene.get()) o->setActive(false);
  if (ph::SceneObject* o = othersce.get()) o->setActive(true);
  if (ph::SceneObject* o = othercamer.get()) o->setActive(true);
  if (ph::Camera* c = myCamera.get()) c->object().setActive(false);
}

}  // namespace playhouse
