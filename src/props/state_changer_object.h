#pragma once
// Steps an object through a list of pictures or of animation states, one step a tap on its own
// collider, wrapping round at the end, with a tapping sound (once a tap, or a loop toggled by taps).
#include <string>
#include <vector>

#include "platform/anim/anim.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/render/render.h"

namespace playhouse {

class StateChangerObject : public ph::Behaviour {
  PH_CLASS(StateChangerObject, ph::Behaviour)
  bool isSpriteBased = false;                           // pictures (true) or animation states (false)
  std::vector<ph::Picture> arrayOfSpritesToChangeWith;  // shown in turn

 private:
  ph::Ref<ph::Sprite> mySpriteRenderer;  // the object's own sprite, taken on the first frame

 public:
  std::vector<ph::AnimationClipRef> arrayOfAnimatioinClips;  // their names are the states played in turn

 private:
  ph::Ref<ph::AnimationPlayer> myAnimator;  // the object's own player, taken on the first frame

 public:
  std::string tappingSound;  // the sound of a tap
  bool isLopping = false;    // the sound is a loop that taps switch on and off

 private:
  ph::Ref<ph::AudioSource> myAudio;  // the object's own source, added on the first frame when missing
  bool isPlaying = false;            // the loop sound is playing

 public:
  int touchCount = 0;  // index of the state the next tap shows

 private:
  bool isFirstTime = false;  // set by the first tap: the object has been tapped

 public:
  void onStart() override;
  void onEnable() override;
  void onPointerDown() override;
  void onPointerUp() override;

 private:
  void show(int i);  // state i of the active mode; out of range shows nothing
  int stateCount() const;
  ph::Routine resumeSound();
};

}  // namespace playhouse
