#pragma once
// The game-state singleton: flags through which panels, lifts and mini-games keep ordinary touch
// handling out of their way. Lives for the whole run; scene loads do not touch it.

namespace playhouse {

class GameManager {
 public:
  // The single object, made on first use; the same object for the rest of the run.
  static GameManager& Instance();

  GameManager(const GameManager&) = delete;
  GameManager& operator=(const GameManager&) = delete;

  bool CamerMovement = false;             // held for the data; nothing reads it
  bool Tapped = false;                    // held for the data; nothing reads it
  bool ForUI = false;                     // a panel, lift ride or mini-game holds the touch
  bool HandlingInstrumentSounds = false;  // held for the data; nothing reads it
  bool ForMiniGame = false;               // a mini-game, lift ride or level settings panel owns the touch
  bool ForLift = false;                   // the scene's lift is ready to be tapped
  int SelectedLevel = 0;                  // lift rides up minus rides down; nobody reads it

 private:
  GameManager() = default;
  static GameManager* instance;
};

}  // namespace playhouse
