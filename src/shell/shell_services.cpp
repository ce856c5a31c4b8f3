/*
 * Gives the shell's behaviours plain functions over the engine, the audio objects, the store and
 * the ad manager; the sound and widget helpers do nothing when the object they need is gone.
 * Settings are read from project.json on first use, cached by content folder, and then decide
 * where the privacy and store buttons lead. Both addresses end in one function that either opens
 * them or hands them to the parental gate.
 */
#include "shell/shell_services.h"

#include <map>
#include <nlohmann/json.hpp>

#include "ads/mob_ads_network.h"
#include "audio/bg_sound_controller.h"
#include "audio/sound_controller.h"
#include "audio/sound_manager.h"
#include "platform/audio/audio.h"
#include "platform/core/content_files.h"
#include "platform/core/files.h"
#include "platform/core/statics.h"
#include "platform/render/render.h"
#include "platform/store/store.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "shell/loading_controller.h"
#include "shell/parental_gate.h"

namespace playhouse::shell {

void loadThroughLoading(int index) {
  // Set before the load is requested: this static carries the target scene across to the loading
  // screen.
  loading_controller::loadlevelindex = index;
  (void)ph::Engine::get().loadScene(kLoading);  // the loading screen is always in the build list
}

void loadScene(int index) { (void)ph::Engine::get().loadScene(index); }  // a bad index is logged by the engine

bool sceneHasFile(int index) {
  const auto& list = ph::Engine::get().buildList();
  // The range test comes first because the index subscripts the list below; with three scenes,
  // both 3 and -1 answer false.
  if (index < 0 || index >= int(list.size())) return false;
  return ph::files::kind(ph::contentDir() + "/scenes/" + list[std::size_t(index)] + ".json") == ph::files::Kind::File;
}

void setTimeScale(float scale) { ph::Engine::get().time().timeScale = scale; }

void playSound(int n) {
  if (sound_controller* sc = sound_controller::instance.get()) sc->playsound(n);
}

void exemptClick() {
  sound_controller* sc = sound_controller::instance.get();
  // The list needs at least 43 entries before entry 42 may be read; with 42 sounds the last index
  // is 41 and the call ends here.
  if (!sc || kClick >= int(sc->sounds.size())) return;
  if (ph::AudioSource* click = sc->sounds[kClick].get()) {
    click->ignoreListenerPause = true;
    click->ignoreListenerVolume = true;
  }
}

void setMasterPause(bool paused) { ph::audio::setMasterPause(paused); }

MobAdsNetwork* ads() { return MobAdsNetwork::instance.get(); }

float storedVolume(const std::string& key) {
  const float v = ph::store::getFloat(key, 1.0f);
  return v >= 0.0f && v <= 1.0f ? v : 1.0f;  // a damaged value (out of range, not a number) is full volume
}

void applyVolume(const std::string& key, float level) {
  if (key == kSoundVolume) {
    if (SoundManager* sm = SoundManager::instance.get()) {
      if (ph::AudioSource* e = sm->effectSource.get()) e->volume = level;
      if (ph::AudioSource* l = sm->loopSource.get()) l->volume = level;
    }
  } else if (key == kMusicVolume) {
    ph::AudioSource* music = BgSoundController::musicSource();
    // With music switched off the source keeps its volume, so choosing a level does not bring the
    // music back. Only the exact text "off" blocks it.
    if (music && ph::store::getString("music_on") != "off") music->volume = level;
  }
}

void pressFeedback(ph::Transform& t, float peak, float rest, float half, bool realTime) {
  // The callback runs after this function has returned, so it holds a Ref and looks the transform
  // up again; if the picture is gone by then, the way back is skipped.
  ph::Ref<ph::Transform> target(&t);
  ph::tween::scale(t, glm::vec3(peak, peak, 0.0f), half)
      .setRealTime(realTime)
      .onComplete([target, rest, half, realTime] {
        if (ph::Transform* tr = target.get())
          ph::tween::scale(*tr, glm::vec3(rest, rest, 0.0f), half).setRealTime(realTime);
      });
}

void setInteractable(const ph::Ref<ph::Button>& b, bool on) {
  if (ph::Button* button = b.get()) button->setInteractable(on);
}

void setActive(const ph::Ref<ph::SceneObject>& o, bool on) {
  if (ph::SceneObject* obj = o.get()) obj->setActive(on);
}

// ---------------------------------------------------------------- settings

namespace {

struct Cache {
  // While true, settings() answers with `tests` and reads no file.
  bool forTests = false;
  // A map keeps its entries in place, so a reference handed out by settings() survives the reading
  // of further folders; only resetSettings() ends it.
  std::map<std::string, Settings> byFolder;
  Settings tests;
};
Cache& cache() {
  static Cache c;
  return c;
}

bool addressProblem(const std::string& url) {
  // Only web and store addresses: a content value must not start another program.
  return !(url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0 || url.rfind("market://", 0) == 0);
}

}  // namespace

std::vector<std::string> readSettings(const std::string& contentDir, Settings& out) {
  out = Settings{};
  std::vector<std::string> problems;
  if (contentDir.empty()) return problems;
  const std::string file = contentDir + "/project.json";
  ph::Json j;
  // A file that cannot be read or has no "shell" section returns no problem line, the same answer
  // as a section without faults.
  if (!ph::readJsonFile(file, "project.json", j).empty() || !j.is_object() || !j.contains("shell")) return problems;
  const ph::Json& s = j["shell"];
  if (!s.is_object()) return {"project.json: shell: expected an object"};
  // Values gather here and reach `out` only if the whole section is free of problems: one unknown
  // key beside a good storePage leaves every setting at its default.
  Settings read;
  for (auto it = s.begin(); it != s.end(); ++it) {
    const std::string& k = it.key();
    const std::string where = "project.json: shell." + k + ": ";
    if (k == "privacyPage" || k == "storePage") {
      if (!it->is_string()) {
        problems.push_back(where + "expected an address (text)");
        continue;
      }
      const std::string url = it->get<std::string>();
      // An empty address skips the check, since empty is how the file says that none is set.
      if (!url.empty() && addressProblem(url)) {
        problems.push_back(where + "expected an https://, http:// or market:// address, got \"" + url + "\"");
        continue;
      }
      (k == "privacyPage" ? read.privacyPage : read.storePage) = url;
    } else if (k == "parentalGate") {
      if (!it->is_boolean())
        problems.push_back(where + "expected true or false");
      else
        read.parentalGate = it->get<bool>();
    } else {
      problems.push_back("project.json: shell: unknown key \"" + k + "\"");
    }
  }
  if (problems.empty()) out = read;
  return problems;
}

const Settings& settings() {
  Cache& c = cache();
  if (c.forTests) return c.tests;
  const std::string& dir = ph::contentDir();
  auto it = c.byFolder.find(dir);
  if (it != c.byFolder.end()) return it->second;
  Settings s;
  for (const std::string& p : readSettings(dir, s)) ph::log::error(p + " (the defaults stand in)");
  // Stored even after a problem, so later calls find the entry and an edit to project.json shows
  // only after resetSettings().
  return c.byFolder.emplace(dir, s).first->second;
}

void setSettingsForTests(const Settings& s) {
  cache().forTests = true;
  cache().tests = s;
}

void resetSettings() {
  cache().forTests = false;
  cache().byFolder.clear();
}

// ---------------------------------------------------------------- outside addresses

namespace {

void openAddress(const std::string& url) {
  if (!settings().parentalGate) {
    ph::screen::openUrl(url);
    return;
  }
  ParentalGate::ask(url);
}

}  // namespace

void openPrivacyPage() {
  const std::string& url = settings().privacyPage;
  if (url.empty()) {
    ph::log::warning("shell: no privacy page is set (project.json: shell.privacyPage)");
    return;
  }
  openAddress(url);
}

void openStorePage() {
  // A copy, not a reference as in openPrivacyPage(): the marker is replaced in it below, and the
  // cached settings must keep their text.
  std::string url = settings().storePage;
  MobAdsNetwork* manager = ads();
  if (url.empty()) {
    if (!manager) return;
    // Without the gate the ad manager's RateUs() takes over. With it, the gate needs an address to
    // hold on to, so one is built from the package name.
    if (!settings().parentalGate) {
      manager->RateUs();
      return;
    }
    url = "https://play.google.com/store/apps/details?id=" + manager->PackageName;
  }
  const std::string marker = "{package}";
  // The package name is required only if the marker is present, so a fixed address works without
  // an ad manager. For package com.example.app, "id={package}" becomes "id=com.example.app"; only
  // the first marker is replaced.
  if (auto at = url.find(marker); at != std::string::npos) {
    if (!manager || manager->PackageName.empty()) {
      ph::log::warning("shell: the store page needs the ad manager's package name");
      return;
    }
    url.replace(at, marker.size(), manager->PackageName);
  }
  openAddress(url);
}

}  // namespace playhouse::shell
