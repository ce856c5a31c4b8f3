#pragma once
// The dragger: picks the topmost draggable play object under the finger, carries it on the drag
// layer (scaled by its height on the screen), and hands it to its drop decision when let go.
#include "platform/core/core.h"
#include "platform/render/render.h"

namespace playhouse {

class Interactable;

class ItemMover : public ph::Behaviour {
  PH_CLASS(ItemMover, ph::Behaviour)
  static ph::Ref<ItemMover> instance;  // the dragger of the current scene
  ph::LayerMask interactableLayer;     // layers searched when picking
  bool isScalingEffectUse = true;      // scale the carried object by its height
  float TopYLimit = 0;                 // cancels out of the scaling; kept for the data
  float BottomYLimit = -2;             // world height of the largest scale
  float minScaling = 0.4f;             // item scale at height 0 and above
  float maxScaling = 1;                // item scale at BottomYLimit and below
  float character_maxScaling = 0.4f;
  float character_minScaling = 0.1f;

 private:
  ph::Ref<ph::Camera> myCamera;
  glm::vec3 location{0.0f};  // world point of the last touch began

 public:
  static ph::Ref<ph::SceneObject> selectedItem;  // the object being dragged, or none
  static glm::vec3 previousPosition;             // its world position when picked up
  static bool stop;                              // no new pick while set

 private:
  glm::vec3 offset{0.0f};          // object minus finger at the pick, world units
  glm::vec3 curScreenPoint{0.0f};  // the last pointer position, pixels
  glm::vec3 curPosition{0.0f};     // the last position given to the held object
  float screenMaxHeight = 0;       // the hub's maxHeightFromCenter, taken on the first frame
  ph::Ref<ph::SceneObject> releasing;  // let go, still held until its release sequence drops it

 public:
  void onCreate() override;
  void onStart() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void onAppPause(bool paused) override;

  void OnTouchBegin(glm::vec3 screenPosition);           // picks; also called by generators handing out an object
  void OnTouchMoved();                                   // carries the held object with the finger
  void OnTouchEnded();                                   // starts the release sequence
  void ChangeMyScaleAccordingToWorld(ph::Transform& t);  // the height scaling, for any transform

  // The scale of the height scaling at world height y.
  float scaleAtHeight(float y, bool character) const;

 private:
  ph::Routine release(ph::Ref<ph::SceneObject> letGo);  // letGo: what its finger held, if anything
  glm::vec3 toWorld(glm::vec3 screen) const;
};

void registerItemMoverStatics();  // ItemMover.stop, .selectedItem and .previousPosition for the dump

}  // namespace playhouse
