/*
 * Registers the three camera behaviours, then adds one static each of CameraController and
 * CameraController2 by address; camera_movement adds none.
 */
#include "camera/camera.h"

#include "platform/core/statics.h"

namespace playhouse {

void registerCameraClasses() {
  ph::registerClass<CameraController>();
  ph::registerClass<CameraController2>();
  ph::registerClass<camera_movement>();
  ph::Statics::add("CameraController.stop", &CameraController::stop);
  ph::Statics::add("CameraController2.setmove", &CameraController2::setmove);
}

}  // namespace playhouse
