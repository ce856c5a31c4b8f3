#pragma once
// The thread template's behaviour: draws its line drawer through an ordered list of points,
// from first to last, at their world positions every frame.
#include <vector>

#include "platform/core/core.h"
#include "platform/render/render.h"

namespace playhouse {

class ThreadRenderer : public ph::Behaviour {
  PH_CLASS(ThreadRenderer, ph::Behaviour)
  std::vector<ph::Ref<ph::Transform>> arrayOfThreadPoints;  // the thread's points, first to last

 private:
  ph::Ref<ph::LineDrawer> myThreadRenderer;  // the line drawer on this object
  int length = 0;                            // the number of points

 public:
  ph::LineDrawer* line() const { return myThreadRenderer.get(); }  // null before the first frame
  ph::Transform* firstPoint() const;  // null without points
  ph::Transform* lastPoint() const;   // null without points

  void onStart() override;
  // Late, so that the line meets its ends after the frame's drags and tweens have moved them.
  void lateUpdate() override;

 private:
  void drawPoints();
};

}  // namespace playhouse
