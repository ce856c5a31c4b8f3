/*
 * Answers each tap by playing or toggling the sound and then showing one state from the picture
 * list or the clip list, and puts the last shown state back when the object is enabled again.
 * onPointerDown hands touchCount to show(), which picks the list by isSpriteBased. touchCount is
 * the index of the next state, so the visible one is touchCount - 1. onStart has to take the
 * sprite, the player and the audio source first, because show() and the loop do nothing without
 * them.
 */
#include "props/state_changer_object.h"

#include "platform/core/codec.h"
#include "platform/physics/physics.h"
#include "props/props_services.h"

namespace playhouse {

using namespace ph;

void StateChangerObject::reflect(ClassBuilder<StateChangerObject>& c) {
  c.field("isSpriteBased", &StateChangerObject::isSpriteBased)
      .field("arrayOfSpritesToChangeWith", &StateChangerObject::arrayOfSpritesToChangeWith)
      .field("mySpriteRenderer", &StateChangerObject::mySpriteRenderer)
      .field("arrayOfAnimatioinClips", &StateChangerObject::arrayOfAnimatioinClips)
      .field("myAnimator", &StateChangerObject::myAnimator)
      .field("tappingSound", &StateChangerObject::tappingSound)
      .field("isLopping", &StateChangerObject::isLopping)
      .field("myAudio", &StateChangerObject::myAudio)
      .field("isPlaying", &StateChangerObject::isPlaying)
      .field("touchCount", &StateChangerObject::touchCount)
      .field("isFirstTime", &StateChangerObject::isFirstTime);
  c.validate([](const StateChangerObject& s, std::vector<std::string>& problems) {
    if (s.isSpriteBased && s.arrayOfSpritesToChangeWith.empty())
      problems.push_back("arrayOfSpritesToChangeWith: a picture-based state changer needs pictures to show");
    if (s.isSpriteBased && !s.object().getComponent<Sprite>())
      problems.push_back("isSpriteBased: the object has no Sprite to show the pictures on");
    if (!s.isSpriteBased && s.arrayOfAnimatioinClips.empty())
      problems.push_back("arrayOfAnimatioinClips: an animation-based state changer needs clips to play");
    if (!s.isSpriteBased && !s.object().getComponent<AnimationPlayer>())
      problems.push_back("isSpriteBased: the object has no AnimationPlayer to play the states on");
    if (!s.object().getComponent<Collider>()) problems.push_back("a state changer needs a collider to be tapped on");
  });
}

void StateChangerObject::onStart() {
  mySpriteRenderer = object().getComponent<Sprite>();
  myAnimator = object().getComponent<AnimationPlayer>();
  myAudio = object().getComponent<AudioSource>();
  if (!myAudio) {
    AudioSource& a = object().addComponent<AudioSource>();
    // The source must stay silent until a tap starts it, and it loops because only the toggled
    // sound runs on it. Single tap sounds go through props::playEffect instead.
    a.playOnAwake = false;
    a.loop = true;
    a.volume = 0.3f;
    myAudio = &a;
  }
}

void StateChangerObject::onEnable() {
  // Before the first tap there is no shown state to restore, so the object keeps the look the
  // scene gave it.
  if (!isFirstTime) return;
  if (AudioSource* a = myAudio.get()) {
    if (isPlaying)
      startRoutine(resumeSound());
    else
      a->stop();
  }
  // touchCount already points one past the visible state. After two taps it is 2, so state 1 is
  // shown again.
  show(touchCount - 1);
}

// The object's own source comes alive after this behaviour when the object is activated again,
// and a source plays only while it is live: the loop resumes in the next frame.
ph::Routine StateChangerObject::resumeSound() {
  co_await ph::wait::frame();
  // isPlaying is tested again after the wait, since a tap during that frame may have switched the
  // loop off.
  if (AudioSource* a = myAudio.get(); a && isPlaying) {
    a->setClip(tappingSound);
    a->play();
  }
}

int StateChangerObject::stateCount() const {
  return int(isSpriteBased ? arrayOfSpritesToChangeWith.size() : arrayOfAnimatioinClips.size());
}

void StateChangerObject::show(int i) {
  if (i < 0 || i >= stateCount()) return;
  if (isSpriteBased) {
    if (Sprite* s = mySpriteRenderer.get()) s->picture = arrayOfSpritesToChangeWith[std::size_t(i)];
  } else if (AnimationPlayer* p = myAnimator.get()) {
    p->play(arrayOfAnimatioinClips[std::size_t(i)].name);
  }
}

void StateChangerObject::onPointerDown() {
  if (props::uiOrMiniGame()) return;
  props::setCameraStop(true);
  if (!tappingSound.empty() && !isLopping) {
    props::playEffect(tappingSound);
  } else if (AudioSource* a = myAudio.get()) {
    if (isPlaying) {
      a->stop();
      isPlaying = false;
    } else {
      a->setClip(tappingSound);
      a->play();
      isPlaying = true;
    }
  }
  // With nothing to show a tap only sounds: the list is empty, so there is no state to step to.
  if (stateCount() == 0) return;
  int i = touchCount;
  // Wraps round at the end. With three states and touchCount 3, i and touchCount become 0, state 0
  // is shown and touchCount ends as 1. A negative count starts over in the same way.
  if (i >= stateCount() || i < 0) i = touchCount = 0;
  show(i);
  isFirstTime = true;
  touchCount = i + 1;
}

void StateChangerObject::onPointerUp() {
  // The camera is released only when no UI or mini game is up, the same condition under which a
  // press stops it.
  if (!props::uiOrMiniGame()) props::setCameraStop(false);
}

}  // namespace playhouse
