/*
 * Carries a room's state from one visit to the next through the settings store. Loading a scene
 * drops the old index and sets a frame number; the end of that frame indexes the room and, with
 * the switch on, restores it. Pausing and unloading save through that same index, and neither
 * saves before the room has opened, so a room still starting cannot overwrite its save.
 */
#include "house/house_keeper.h"

#include <nlohmann/json.hpp>

#include "platform/core/codec.h"
#include "platform/core/log.h"
#include "platform/store/store.h"
#include "platform/tween/tween.h"
#include "play/interactable.h"

namespace playhouse {

using namespace ph;

namespace {
bool roomIsKept(Engine& engine) {
  for (Transform* root : engine.rootList(false))
    if (root->object().getComponentInChildren<KeepTheHouse>(true)) return true;
  return false;
}
}  // namespace

HouseKeeper& HouseKeeper::install(Engine& engine) {
  if (HouseKeeper* k = engine.system<HouseKeeper>()) return *k;
  return engine.addSystem(std::make_unique<HouseKeeper>());
}

HouseKeeper* HouseKeeper::current() { return Engine::hasInstance() ? Engine::get().system<HouseKeeper>() : nullptr; }

bool HouseKeeper::switchedOn() { return store::getString(kSwitchKey, "off") == "on"; }

void HouseKeeper::setSwitchedOn(bool on) {
  (void)store::setString(kSwitchKey, on ? "on" : "off");
  if (on) return;
  if (Store* st = Store::current())
    for (const std::string& key : st->keys())
      if (key.rfind(kRoomPrefix, 0) == 0) (void)st->deleteKey(key);
}

void HouseKeeper::roomOpened() {
  // Start paths must be taken before restoreRoom moves anything, because saves name play objects
  // by them.
  index_ = house::RoomIndex::of(Engine::get());
  opened_ = true;
}

bool HouseKeeper::saveRoom() {
  if (!opened_ || !switchedOn()) return false;
  const Json room = house::captureRoom(index_);
  return store::setString(roomKey(index_.room), room.dump());
}

bool HouseKeeper::restoreRoom() {
  if (!opened_) return false;
  const std::string key = roomKey(index_.room);
  if (!store::hasKey(key)) return false;
  // With exceptions off, broken text gives a discarded value, which becomes a problem text below.
  const Json saved = Json::parse(store::getString(key), nullptr, false);
  const std::string problem =
      saved.is_discarded() ? std::string("it is not valid JSON") : house::restoreRoom(saved, index_);
  if (!problem.empty()) {
    log::warning("House: the saved " + index_.room + " does not fit the room (" + problem + "); it opens as it starts");
    return false;
  }
  log::info("House: " + index_.room + " opens as it was left");
  return true;
}

void HouseKeeper::sceneUnloading() {
  if (opened_ && switchedOn()) {
    // Moves still under way land first, so a plate let go a moment before is kept on its spot.
    for (const house::RoomIndex::Entry& e : index_.items)
      if (Interactable* it = e.item.get()) tween::kill(it->transform(), true);
    (void)saveRoom();
  }
  // A pause arriving between two rooms then saves nothing.
  opened_ = false;
  index_ = {};
}

void HouseKeeper::sceneLoaded() {
  opened_ = false;
  index_ = {};
  // Loaded in frame 10, the room opens at the end of frame 11; the end of frame 10 returns early.
  openAfterFrame_ = Engine::get().time().frameCount + 1;
}

void HouseKeeper::appPause(bool paused) {
  if (paused) (void)saveRoom();
}

void HouseKeeper::endOfFrame() {
  Engine& engine = Engine::get();
  if (openAfterFrame_ < 0 || engine.time().frameCount < openAfterFrame_) return;
  // Cleared before the marker check, so a room without KeepTheHouse is searched once, stays
  // unopened and is not saved.
  openAfterFrame_ = -1;
  if (!roomIsKept(engine)) return;
  roomOpened();
  if (switchedOn()) (void)restoreRoom();
}

void KeepTheHouse::reflect(ClassBuilder<KeepTheHouse>&) {}

void KeepTheHouse::onCreate() { HouseKeeper::install(Engine::get()); }

}  // namespace playhouse
