#pragma once
// A sheet of paper: a pencil resting on it (a collider tagged "Pencile" inside its trigger) draws
// the picture in over 4 s, an eraser ("Eraser") rubs it out over 2 s, and a sheet rubbed out
// completely gets another picture, seen once the pencil draws it in.
#include <vector>

#include "platform/core/core.h"
#include "platform/render/render.h"

namespace playhouse {

class ForPaperCollision : public ph::Behaviour {
  PH_CLASS(ForPaperCollision, ph::Behaviour)
  std::vector<ph::Picture> myChangingImages;  // the pictures, one chosen at random

 private:
  ph::Ref<ph::Sprite> myRenderer;  // the sheet's own sprite

 public:
  void onStart() override;
  void onTriggerStay(ph::Collider& other) override;  // at every physics step

 private:
  void pickPicture();
};

}  // namespace playhouse
