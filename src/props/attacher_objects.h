#pragma once
// A play object that hangs on a thread (a balloon, a mobile's figure): when enabled it makes its
// thread from a template, colours and sizes the line, pins the thread's first point to a fixed
// point of the scene, and keeps the thread's last point on a point of the object every frame. Its
// drop is simpler than a play object's: onto a free point of an allowed area under it, else home.
#include <glm/glm.hpp>
#include <string>

#include "platform/core/core.h"
#include "play/interactable.h"

namespace playhouse {

class ThreadRenderer;

class AttacherObjects : public Interactable {
  PH_CLASS(AttacherObjects, Interactable)
  ph::Ref<ph::Transform> startingStaticPoint;  // the thread's fixed end
  ph::Ref<ph::Transform> endingMovingPoint;    // the point the thread's last point follows
  ph::TemplateRef ThreadPrefab;                // the thread: a ThreadRenderer and a LineDrawer
  std::string threadMaterial;                  // the line's material, when set
  ph::Color threadColor{0.0f, 0.0f, 0.0f, 0.0f};
  float threadWidth = 0;                   // world units, at both ends
  ph::Ref<ThreadRenderer> threadUsing;     // the thread made at the last enabling
  ph::Ref<ph::Transform> endPoint;         // that thread's last point
  glm::vec3 initialPosition{0.0f};         // local position on the first frame: home

  // The drop: a free point (or the whole) of an allowed area within a quarter of the object's
  // width, else home.
  void InteractedWith() override;
  // Home: the first-frame parent, scale, turn and sorting, sliding back in 0.25 s.
  void ResetAttacherObject();
  bool resetThreadAttacher() override {
    ResetAttacherObject();
    return true;
  }

  void onEnable() override;   // makes the thread
  void onDisable() override;  // hides it while the object is away
  void onStart() override;
  void update() override;      // the thread's end follows the object
  void lateUpdate() override;  // and again after the frame's tweens

 private:
  void makeThread();
  void followEnd();
  // A play object's placed sound, parent and sorting for a placement on `area` under `parent`.
  void settleOn(class PlacingObjectData& area, ph::Transform& parent);
  ph::Ref<ph::SceneObject> threadObject_;  // the copy made at the last enabling
};

}  // namespace playhouse
