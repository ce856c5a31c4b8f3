#pragma once
// The printer beside the cash machine: its sound stays off for the first second of the scene, so
// a source set to play when enabled starts one second in.
#include <glm/glm.hpp>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/render/render.h"

namespace playhouse {

class bill_generator_printer : public ph::Behaviour {
  PH_CLASS(bill_generator_printer, ph::Behaviour)
  ph::Ref<ph::AudioSource> stop;                   // switched off on the first frame, on again by fg
  std::vector<ph::TemplateRef> ObjectsToGenerate;  // held for the scene
  int i = 0;                                       // held for the scene
  glm::vec3 instantiationPosition{0.0f};           // held for the scene

 private:
  ph::Ref<ph::Camera> myCamera;

 public:
  void fg();  // the timed call 1 s after the first frame: the sound comes on

  void onStart() override;
};

}  // namespace playhouse
