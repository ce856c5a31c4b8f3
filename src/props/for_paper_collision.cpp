/*
 * Turns trigger contact into the sheet's opacity: a physics step with a tagged collider inside
 * moves the sprite's alpha up or down. That alpha is the only record of progress, and contact does
 * nothing until the sprite has been found.
 */
#include "props/for_paper_collision.h"

#include "platform/core/codec.h"
#include "platform/physics/physics.h"

namespace playhouse {

using namespace ph;

namespace {
constexpr float kDrawRate = 0.25f;  // alpha a second: a blank sheet drawn in over 4 s
constexpr float kRubRate = 0.5f;    // rubbed out over 2 s
}  // namespace

void ForPaperCollision::reflect(ClassBuilder<ForPaperCollision>& c) {
  c.field("myChangingImages", &ForPaperCollision::myChangingImages).field("myRenderer", &ForPaperCollision::myRenderer);
  c.validate([](const ForPaperCollision& p, std::vector<std::string>& problems) {
    if (!p.object().getComponent<Sprite>()) problems.push_back("the paper needs a Sprite on its object");
    if (p.myChangingImages.empty()) problems.push_back("myChangingImages: the paper needs at least one picture");
  });
}

void ForPaperCollision::onStart() {
  myRenderer = object().getComponent<Sprite>();
  pickPicture();
}

void ForPaperCollision::pickPicture() {
  Sprite* s = myRenderer.get();
  if (!s || myChangingImages.empty()) return;
  s->setPicture(myChangingImages[std::size_t(random::range(0, int(myChangingImages.size())))]);
}

void ForPaperCollision::onTriggerStay(Collider& other) {
  Sprite* s = myRenderer.get();
  if (!s) return;
  const float step = Engine::get().time().fixedDeltaTime;
  const float alpha = s->color.a;
  if (other.object().compareTag("Pencile")) {
    // With a fixed step of 0.02 s this adds 0.005, so a blank sheet needs 200 steps, or 4 s.
    if (alpha < 1.0f) s->setColor({1.0f, 1.0f, 1.0f, alpha + step * kDrawRate});
  } else if (other.object().compareTag("Eraser")) {
    // The step that reaches zero keeps the picture; the next one under the eraser picks another,
    // while the sheet is blank.
    if (alpha > 0.0f)
      s->setColor({1.0f, 1.0f, 1.0f, alpha - step * kRubRate});
    else
      pickPicture();
  }
}

}  // namespace playhouse
