/*
 * Keeps the vertices of a line on a list of transforms. onStart fixes the vertex count and draws
 * once, and lateUpdate draws again each frame. The length is taken only in onStart, and drawPoints
 * indexes the list up to it, so the list must not become shorter afterwards.
 */
#include "props/thread_renderer.h"

#include "platform/core/codec.h"

namespace playhouse {

using namespace ph;

void ThreadRenderer::reflect(ClassBuilder<ThreadRenderer>& c) {
  c.field("arrayOfThreadPoints", &ThreadRenderer::arrayOfThreadPoints)
      .field("myThreadRenderer", &ThreadRenderer::myThreadRenderer)
      .field("length", &ThreadRenderer::length);
  c.validate([](const ThreadRenderer& t, std::vector<std::string>& problems) {
    if (!t.object().getComponent<LineDrawer>()) problems.push_back("a thread needs a LineDrawer on its object");
    if (t.arrayOfThreadPoints.empty()) problems.push_back("arrayOfThreadPoints: a thread needs at least one point");
  });
}

Transform* ThreadRenderer::firstPoint() const {
  return arrayOfThreadPoints.empty() ? nullptr : arrayOfThreadPoints.front().get();
}

Transform* ThreadRenderer::lastPoint() const {
  return arrayOfThreadPoints.empty() ? nullptr : arrayOfThreadPoints.back().get();
}

void ThreadRenderer::onStart() {
  length = int(arrayOfThreadPoints.size());
  myThreadRenderer = object().getComponent<LineDrawer>();
  // The line needs its vertices before drawPoints fills them by index: four points give vertices 0
  // to 3.
  if (LineDrawer* l = myThreadRenderer.get()) l->setPositionCount(length);
  drawPoints();
}

void ThreadRenderer::lateUpdate() { drawPoints(); }

void ThreadRenderer::drawPoints() {
  LineDrawer* l = myThreadRenderer.get();
  // Without a line drawer on the object there is nothing to draw, and the points are left alone.
  if (!l) return;
  for (int i = 0; i < length; ++i)
    // A point that is gone keeps its last vertex.
    if (Transform* p = arrayOfThreadPoints[std::size_t(i)].get()) l->setPosition(i, p->position());
}

}  // namespace playhouse
