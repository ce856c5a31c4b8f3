#include "house/tidy_up.h"

#include <algorithm>
#include <cmath>

#include "audio/sound_controller.h"
#include "house/house_keeper.h"
#include "platform/core/codec.h"
#include "play/interactable.h"
#include "play/item_mover.h"

namespace playhouse {

using namespace ph;

namespace house {
namespace {

bool near(const glm::vec3& a, const glm::vec3& b) { return glm::all(glm::lessThan(glm::abs(a - b), glm::vec3(1e-4f))); }

bool atStart(const Interactable& it) {
  const Transform& t = it.transform();
  return t.parent() == it.startParent() && near(t.localPosition(), it.originalPosition) &&
         near(t.localScale(), it.originalScale) && std::abs(glm::dot(t.localRotation(), it.originalRotation)) > 0.9999f &&
         it.ChildOfPAO == it.startsOnArea() && it.isAllowToDrag == it.startAllowToDrag();
}

// The play objects of the room that have moved, in hierarchy order.
std::vector<Ref<Interactable>> moved(Engine& engine, bool placeOnly) {
  std::vector<Ref<Interactable>> out;
  const SceneObject* held = ItemMover::selectedItem.get();
  for (Transform* root : engine.rootList(false))
    for (Interactable* it : root->object().getComponentsInChildren<Interactable>(false)) {
      if (it->object().destroyed() || &it->object() == held) continue;
      if (held && it->transform().isChildOf(&held->transform())) continue;
      if (placeOnly ? it->transform().parent() != it->startParent() : !atStart(*it)) out.push_back(it);
    }
  return out;
}

bool pending(const std::vector<Ref<Interactable>>& list, const SceneObject& o) {
  for (const auto& r : list)
    if (r.get() && &r->object() == &o) return true;
  return false;
}

// Another object that has still to go home sits on this one's starting spot.
SceneObject* blocker(const Interactable& it, const std::vector<Ref<Interactable>>& list) {
  if (!it.startsOnArea() || !it.startParent()) return nullptr;
  for (Transform* c : it.startParent()->children())
    if (&c->object() != &it.object() && pending(list, c->object())) return &c->object();
  return nullptr;
}

int sendHome(std::vector<Ref<Interactable>> list) {
  int sent = 0;
  while (true) {
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<Interactable>& r) { return !r.get(); }),
               list.end());
    if (list.empty()) return sent;
    Interactable* ready = nullptr;
    for (const auto& r : list)
      if (!blocker(*r, list)) {
        ready = r.get();
        break;
      }
    if (!ready) {
      // Each holds the next one's spot: lift the first blocker off, which frees a spot.
      if (SceneObject* b = blocker(*list.front(), list)) b->transform().setParent(nullptr, true);
      continue;
    }
    // ResetMe sends back what the object carries too; those are done with it.
    const Transform* home = &ready->transform();
    ready->ResetMe();
    sent++;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const Ref<Interactable>& r) {
                                Interactable* it = r.get();
                                return !it || it == ready || it->transform().isChildOf(home);
                              }),
               list.end());
  }
}

}  // namespace

int tidyUp(Engine& engine) {
  int sent = sendHome(moved(engine, false));
  // One that found its spot taken while it went home with what carried it is dropped where it
  // started; once the last objects are home, its spot may be free again.
  sent += sendHome(moved(engine, true));
  return sent;
}

}  // namespace house

void HouseBroom::reflect(ClassBuilder<HouseBroom>& c) { c.step("TidyUp", &HouseBroom::TidyUp); }

void HouseBroom::TidyUp() {
  if (sound_controller* s = sound_controller::instance.get()) s->playsound(sound_controller::kClick);
  house::tidyUp(Engine::get());
}

void KeepHouseSwitch::reflect(ClassBuilder<KeepHouseSwitch>& c) {
  c.field("icon", &KeepHouseSwitch::icon)
      .field("onPicture", &KeepHouseSwitch::onPicture)
      .field("offPicture", &KeepHouseSwitch::offPicture)
      .field("onColor", &KeepHouseSwitch::onColor)
      .field("offColor", &KeepHouseSwitch::offColor)
      .step("Toggle", &KeepHouseSwitch::Toggle);
}

void KeepHouseSwitch::onStart() { show(); }

void KeepHouseSwitch::Toggle() {
  if (sound_controller* s = sound_controller::instance.get()) s->playsound(sound_controller::kClick);
  HouseKeeper::setSwitchedOn(!HouseKeeper::switchedOn());
  show();
}

void KeepHouseSwitch::show() {
  if (Image* i = icon.get()) {
    const bool on = HouseKeeper::switchedOn();
    i->setPicture(on ? onPicture : offPicture);
    i->setColor(on ? onColor : offColor);
  }
}

}  // namespace playhouse
