/*
 * Re-sorts the scene's thread lines around a drag of this object. Press and release both go
 * through layThreads, and the release also starts followDrop, which repeats the work after a short
 * wait.
 */
#include "props/thread_handler.h"

#include "platform/core/codec.h"
#include "platform/render/render.h"

namespace playhouse {

using namespace ph;

void ThreadHandler::reflect(ClassBuilder<ThreadHandler>& c) {
  c.validate([](const ThreadHandler& h, std::vector<std::string>& problems) {
    if (!h.object().getComponent<Sprite>()) problems.push_back("an object with a ThreadHandler needs a Sprite");
  });
}

void ThreadHandler::layThreads(const char* layer) {
  const Sprite* own = object().getComponent<Sprite>();
  if (!own) return;
  for (SceneObject* thread : Engine::get().findAllWithTag("Thread"))
    if (LineDrawer* line = thread->getComponent<LineDrawer>()) {
      // The sprite's order is read anew on every call, so the second pass after a drop picks up an
      // order changed in between. An order of 5 puts the threads at 4.
      line->sortingOrder = own->sortingOrder - 1;
      line->sortingLayer = layer;
    }
}

void ThreadHandler::onPointerDown() { layThreads("Drag_Layer"); }

void ThreadHandler::onPointerUp() {
  layThreads("Default");
  startRoutine(followDrop());
}

Routine ThreadHandler::followDrop() {
  co_await wait::seconds(0.25);
  layThreads("Default");
}

}  // namespace playhouse
