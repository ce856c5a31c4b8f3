/*
 * Flips a switch whose state is touchCount, where true means off. Taps come from the hub's events
 * to Tapped, which tests them against the box, and other objects come in through
 * CustomCallFromOthers; both end in switchOnce. There isParticleSystemBased and
 * isParticleLoopBased together choose between inverting objects and driving particles, and between
 * a single and a lasting sound or effect. onEnable subscribes to the hub and re-applies sound and
 * particles after a tap, and onDisable unsubscribes.
 */
#include "props/switcher_object.h"

#include "input/input.h"
#include "platform/core/codec.h"
#include "platform/physics/physics.h"
#include "platform/store/store.h"
#include "props/props_services.h"

namespace playhouse {

using namespace ph;

void SwitcherObject::reflect(ClassBuilder<SwitcherObject>& c) {
  c.field("isParticleSystemBased", &SwitcherObject::isParticleSystemBased)
      .field("arrayOfToTurnOn", &SwitcherObject::arrayOfToTurnOn)
      .field("isAlreadyOn", &SwitcherObject::isAlreadyOn)
      .field("arrayOfParticleSystems", &SwitcherObject::arrayOfParticleSystems)
      .field("isParticleLoopBased", &SwitcherObject::isParticleLoopBased)
      .field("isWorkingIndependently", &SwitcherObject::isWorkingIndependently)
      .field("tappingSound", &SwitcherObject::tappingSound)
      .field("audioSourceObject", &SwitcherObject::audioSourceObject)
      .field("touchCount", &SwitcherObject::touchCount)
      .field("isTapped", &SwitcherObject::isTapped)
      .step("CustomCallFromOthers", &SwitcherObject::CustomCallFromOthers);
  c.validate([](const SwitcherObject& s, std::vector<std::string>& problems) {
    if (s.isWorkingIndependently && !s.object().getComponent<BoxCollider>())
      problems.push_back("isWorkingIndependently: a switch that hears taps needs a BoxCollider, its tap area");
    if (s.isParticleSystemBased && !s.isParticleLoopBased && s.arrayOfParticleSystems.empty())
      problems.push_back("arrayOfParticleSystems: a one-shot particle switch needs at least one effect");
  });
}

void SwitcherObject::onStart() {
  // Only the flag is set to on here. No object, sound or particle effect is touched, so the scene
  // itself has to show the on state from the beginning.
  if (isAlreadyOn) touchCount = false;
  audioSourceObject = object().getComponent<AudioSource>();
  if (auto* box = object().getComponent<BoxCollider>()) box->isTrigger = true;
  if (!audioSourceObject) {
    AudioSource& a = object().addComponent<AudioSource>();
    a.playOnAwake = false;
    a.loop = true;
    a.volume = 0.3f;
    audioSourceObject = &a;
  }
}

void SwitcherObject::onEnable() {
  if (isWorkingIndependently) {
    MainScript::OnMouseDown.add(this, &SwitcherObject::Tapped);
    MainScript::OnMouseEnded.add(this, &SwitcherObject::Up);
  }
  if (!isTapped) return;
  if (touchCount) {
    stopSound();
    setParticles(false);
  } else {
    startRoutine(resumeSound());
    setParticles(true);
  }
}

// The object's own source comes alive after this behaviour when the object is activated again,
// and a source plays only while it is live: the sound resumes in the next frame.
Routine SwitcherObject::resumeSound() {
  co_await wait::frame();
  // The state is read again after the wait, so a switch turned off during that frame stays silent.
  if (AudioSource* a = audioSourceObject.get(); a && !touchCount) a->play();
}

// Unsubscribed whatever isWorkingIndependently says now: a switch changed since it subscribed
// must not stay on the hub's events once it is gone.
void SwitcherObject::onDisable() {
  MainScript::OnMouseDown.remove(this, &SwitcherObject::Tapped);
  MainScript::OnMouseEnded.remove(this, &SwitcherObject::Up);
}

void SwitcherObject::Tapped(glm::vec3 screenPosition) {
  if (props::uiRaised() || props::dragging()) return;
  const glm::vec3 p = props::screenToWorld(screenPosition);
  auto* box = object().getComponent<BoxCollider>();
  // The bounds are tested with x and y only, so the depth of the touch point plays no part.
  // Without a box the switch ignores hub taps.
  if (!box || !box->bounds().contains(glm::vec2(p))) return;
  props::setCameraStop(true);
  // Has to be read before switchOnce, which may change touchCount. A one-shot burst leaves no
  // lasting state, so it does not set isTapped and nothing is replayed on enabling. A one-shot
  // switch that starts on has touchCount false, so its first tap turns it off and does count.
  const bool burst = isParticleSystemBased && !isParticleLoopBased && touchCount;
  switchOnce();
  if (!burst) isTapped = true;
}

void SwitcherObject::Up() {
  if (!props::uiOrMiniGame()) props::setCameraStop(false);
}

void SwitcherObject::CustomCallFromOthers() { switchOnce(); }

// Each object is inverted by its own flag, so the list may mix shown and hidden objects: a lit and
// a dark lamp change places, and a second switching brings the first picture back.
void SwitcherObject::invertObjects() {
  for (auto& r : arrayOfToTurnOn)
    if (SceneObject* o = r.get()) o->setActive(!o->activeSelf());
}

void SwitcherObject::setParticles(bool on) {
  for (auto& r : arrayOfParticleSystems)
    if (ParticleEffect* fx = r.get()) on ? fx->play() : fx->stop();
}

void SwitcherObject::stopSound() {
  if (AudioSource* a = audioSourceObject.get()) {
    a->stop();
    a->setClip("");
  }
}

void SwitcherObject::startSound() {
  if (AudioSource* a = audioSourceObject.get()) {
    a->setClip(tappingSound);
    a->play();
  }
}

void SwitcherObject::switchOnce() {
  if (!isParticleSystemBased) {
    if (!isParticleLoopBased) {
      // The Music setting gates only the sound; the objects are inverted whatever it says.
      if (store::getInt("Music") == 1)
        if (AudioSource* a = audioSourceObject.get()) a->playOneShot(tappingSound);
      invertObjects();
      touchCount = !touchCount;
      return;
    }
    // touchCount still holds the state before this switching: true means the switch was off and is
    // now going on, so the sound starts. The flip has to come after this test.
    if (touchCount)
      startSound();
    else
      stopSound();
    invertObjects();
    touchCount = !touchCount;
    return;
  }
  if (!touchCount) {
    stopSound();
    setParticles(false);
    touchCount = true;
    return;
  }
  startSound();
  setParticles(true);
  if (isParticleLoopBased) {
    // Marks the switch as on, so the next call takes the branch above that stops the sound and the
    // particles.
    touchCount = false;
    return;
  }
  // One-shot: the burst replays on every tap and the switch never stays on.
  const ParticleEffect* first = arrayOfParticleSystems.empty() ? nullptr : arrayOfParticleSystems.front().get();
  // The first effect's duration decides how long the sound lasts for the whole list. With no first
  // effect the wait is zero seconds.
  startRoutine(endBurst(first ? first->duration : 0.0f));
}

Routine SwitcherObject::endBurst(float seconds) {
  co_await wait::seconds(seconds);
  stopSound();
}

}  // namespace playhouse
