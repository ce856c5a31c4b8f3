#pragma once
// "Keep the house": while the parent's switch is on, every room is saved into the settings store
// when it is left or the app goes to the background, and put back when it opens again. Off by
// default: the game keeps nothing unless asked. Each room is one value of the store, written in
// one transaction, so a kill at any moment leaves the last save or the one after it, never a mix.
//
// The keeper is an engine service that the room's KeepTheHouse behaviour installs; it hears the
// scene's unloading, the app's pause and the end of the room's first frame (after every
// first-frame step), which is when the room is put back.
#include <string>

#include "house/room_state.h"
#include "platform/core/engine.h"

namespace playhouse {

class HouseKeeper : public ph::System {
 public:
  static constexpr const char* kSwitchKey = "keep_house";  // "on" / "off"; off when absent
  static constexpr const char* kRoomPrefix = "house_";     // + the room's name: its saved state (text)

  static HouseKeeper& install(ph::Engine& engine);
  static HouseKeeper* current();

  static bool switchedOn();  // the stored switch
  // Stores the switch; switching off forgets every saved room, so the next visit starts fresh.
  static void setSwitchedOn(bool on);
  static std::string roomKey(const std::string& room) { return kRoomPrefix + room; }

  // Saves the open room now (when the switch is on and the room has play objects); true once the
  // save is on disk. Called by the service's own hooks and by the kill test's writer.
  bool saveRoom();
  // Puts the open room back from its save; false (with a warning) when there is none that fits.
  bool restoreRoom();
  // Takes the room as it stands as its opening state (done by the hooks at the end of its first frame).
  void roomOpened();
  const house::RoomIndex& index() const { return index_; }

  void sceneUnloading() override;
  void sceneLoaded() override;
  void appPause(bool paused) override;
  void endOfFrame() override;

 private:
  house::RoomIndex index_;
  long openAfterFrame_ = -1;  // the room opens at the end of this frame
  bool opened_ = false;
};

// The room's marker: a play scene that carries one is kept. It installs the keeper when it is made.
class KeepTheHouse : public ph::Behaviour {
  PH_CLASS(KeepTheHouse, ph::Behaviour)
  void onCreate() override;
};

}  // namespace playhouse
