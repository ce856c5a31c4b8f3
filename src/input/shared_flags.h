#pragma once
// Shared flags that the shell sets and play obeys. They live here, with the other shared state,
// so that play depends on input and never on the shell; the shell's classes name them as their
// own statics.

namespace playhouse::shared_flags {

// Game_level_menu_controller.check_pause_is_true: a popup or the darts game holds the game, and
// tap handlers stand aside.
inline bool levelMenuPause = false;

}  // namespace playhouse::shared_flags
