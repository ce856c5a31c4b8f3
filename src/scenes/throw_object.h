#pragma once
// The throwing spot of the darts game: a press on it throws one dart, which flies to where the
// aiming marker froze and sticks there with a puff of wood chips. One dart flies at a time.
#include <vector>

#include "platform/core/core.h"
#include "platform/render/render.h"

namespace playhouse {

class throw_object : public ph::Behaviour {
  PH_CLASS(throw_object, ph::Behaviour)
  static constexpr int kDartKinds = 5;  // a throw picks one of the first five templates
  static constexpr float kFlightSeconds = 0.15f;
  static constexpr float kMarkerAlpha = 172.0f / 255.0f;  // the marker's look while it wanders

  std::vector<ph::TemplateRef> darts;          // the dart templates; five or more
  ph::Ref<ph::Transform> insipoint;            // where a thrown dart appears
  ph::Ref<ph::Transform> targetpos;            // the aiming marker; its sprite hides while a dart flies
  ph::Ref<ph::ParticleEffect> wood_particles;  // played where a dart lands
  ph::Ref<ph::Transform> dartcollertor;        // the parent of every thrown dart
  ph::Ref<ph::Camera> maincamer;               // punched in a little at each throw

  bool flying() const { return flying_.get() != nullptr; }  // a dart is on its way

  void onPointerDown() override;
  void onDisable() override;

 private:
  void land();
  void ready();  // the thrower takes the next press again and the marker wanders

  ph::Ref<ph::SceneObject> flying_;
};

}  // namespace playhouse
