#pragma once
// The engine's calls in the words of the shell: moves between screens, the time scale, the
// scene's numbered sounds, the master pause, the ad manager, press feedback and the shell's
// settings of content/project.json (the outside addresses and the parental gate).
#include <string>
#include <vector>

#include "platform/core/core.h"

namespace ph {
class Button;
class Transform;
}  // namespace ph

namespace playhouse {

class MobAdsNetwork;

namespace shell {

constexpr int kFirstScreen = 0;
constexpr int kLoading = 1;
constexpr int kMainMenu = 2;
constexpr int kFirstPlayScene = 3;
constexpr int kClick = 42;

// Stores `index` in loading_controller.loadlevelindex and loads the loading screen.
void loadThroughLoading(int index);
void loadScene(int index);  // directly, at the end of this frame
// Whether the build list's scene `index` has its file in the content folder (a room still to come
// has only its name).
bool sceneHasFile(int index);
void setTimeScale(float scale);

void playSound(int n);  // the scene's numbered sound n, through sound_controller (nothing without one)
void exemptClick();     // sound 42 keeps sounding under the master pause and volume
void setMasterPause(bool paused);

MobAdsNetwork* ads();  // the ad manager, or null

// The stored volume levels: "sound_volume" for the effects player's effect and loop sources,
// "music_volume" for the music source.
constexpr const char* kSoundVolume = "sound_volume";
constexpr const char* kMusicVolume = "music_volume";
// The stored level of `key`, 0 to 1; absent or unreadable reads as 1, so a missing level never
// silences the game.
float storedVolume(const std::string& key);
// Sets the sources of `key` to `level` now: the effect and loop sources of SoundManager.instance,
// or the music source while music is switched on.
void applyVolume(const std::string& key, float level);

// A tween of the picture's scale to `peak` over `half` seconds and back to `rest` over `half`.
void pressFeedback(ph::Transform& t, float peak, float rest, float half, bool realTime);
void setInteractable(const ph::Ref<ph::Button>& b, bool on);
void setActive(const ph::Ref<ph::SceneObject>& o, bool on);

// The shell's section of content/project.json, "shell".
struct Settings {
  std::string privacyPage;  // the privacy-policy page; empty: none to open
  std::string
      storePage;  // the app's store page; "{package}" becomes the ad manager's package; empty: the ad manager's own
  bool parentalGate = false;  // a grown-up's task guards every outside address
};
// The settings of the content folder in use (read once per folder); the defaults when the file
// or its section is missing. Problems are logged once and the defaults stand in.
const Settings& settings();
// Reads the "shell" section of `contentDir`/project.json; "" or one line per problem.
std::vector<std::string> readSettings(const std::string& contentDir, Settings& out);
void setSettingsForTests(const Settings& s);  // until the next call or resetSettings()
void resetSettings();

// Opens the privacy page or the store page, through the parental gate when it is on.
void openPrivacyPage();
void openStorePage();

}  // namespace shell
}  // namespace playhouse
