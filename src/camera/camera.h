#pragma once
// Cameras: the panning camera, the introductory sweep and the follower.
#include "camera/camera_controller.h"
#include "camera/camera_controller2.h"
#include "camera/camera_movement.h"

namespace playhouse {

// Registers the camera classes and their shared statics for the dump.
void registerCameraClasses();

}  // namespace playhouse
