#pragma once
// The sand-play spoon. The child drags it by its collider (it is not a play object); over the
// bucket it pours: the sand in the spoon shrinks and fades while the sand level in the bucket
// rises, both over 2.5 s of pouring in all, paused whenever the spoon leaves the bucket. Let go,
// it flies home and takes up sand again. The sand level is shared with the bucket (bukets_move.h).
#include <glm/glm.hpp>

#include "platform/core/core.h"
#include "platform/render/render.h"
#include "platform/tween/tween.h"

namespace playhouse {

namespace sand {
// The main camera's world point under the pointer, at depth 0; the origin without a camera.
glm::vec3 pointerWorld();
// Raises or lowers GameManager's ForUI and ForMiniGame together.
void holdTouch(bool on);

// A finger's hold on a sand toy. A release during the level menu's pause waits for the pause to
// end: left lying with the touch flags raised, the toy would block every other touch until it was
// dragged once more.
class Hold {
 public:
  void take() {  // a finger has the toy
    held_ = true;
    later_ = false;
  }
  // The finger has come up: true to let go now, false while the pause holds the release back.
  bool release();
  // Every frame: true once the pause that held a release back is over.
  bool releaseDue() const;
  void end() {  // the toy has been let go
    held_ = false;
    later_ = false;
  }
  bool held() const { return held_; }

 private:
  bool held_ = false;
  bool later_ = false;  // let go while the game was paused: carried out once it goes on
};
}  // namespace sand

class spoon_drag : public ph::Behaviour {
  PH_CLASS(spoon_drag, ph::Behaviour)
  ph::Ref<ph::ParticleEffect> sandfill;      // sand landing in the bucket
  ph::Ref<ph::ParticleEffect> sanddrop;      // sand falling from the spoon
  float timer_count = 0;                     // how long the spoon has poured, 0.1 a frame, up to 7
  bool yes_in_backet = false;                // the spoon is over the bucket
  ph::Ref<ph::SceneObject> buket_sand_layer;  // the sand level in the bucket (the bucket's `backetddustlayer`)
  ph::Ref<ph::SceneObject> dust_layer;        // the sand in the spoon; its child 0 is a sprite
  static bool onetime;   // a fill of the bucket has been started since it was last emptied
  static bool onetime2;  // the spoon's emptying has been started since it last took up sand

  void onStart() override;
  void update() override;
  void onPointerDown() override;
  void onPointerDrag() override;
  void onPointerUp() override;
  void onTriggerEnter(ph::Collider& other) override;
  void onTriggerExit(ph::Collider& other) override;

 private:
  ph::Sprite* dustSprite() const;  // the sprite of `dust_layer`'s child 0, or null
  void home();                     // back home: flags lowered, the spoon full of sand again
  void letGo();                    // the finger has come up: back home with the spoon

  glm::vec2 initail{0.0f};  // home position (x, y)
  sand::Hold hold_;         // the finger on the spoon
  ph::Tween fill_;          // the rise of the sand level this spoon started
  ph::Tween shrink_;        // the sand in the spoon getting less
  ph::Tween fade_;
};

}  // namespace playhouse
