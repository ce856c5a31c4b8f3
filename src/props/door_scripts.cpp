/*
 * Swaps two door pictures on taps, offers a button while the door is open and leaves for another
 * scene when that button is pressed. Whether the door is shut is kept in the active state of
 * closeDoor: OnTouchBegin reads it to choose the picture to test, and lockTheDoor and openTheDoor
 * write it. A press runs GoToNextScene, which raises stop, closes the splash and leaves the
 * delayed load to the leave routine. The two sceneProblem functions work without a door and test a
 * scene against the build list.
 */
#include "props/door_scripts.h"

#include <algorithm>
#include <vector>

#include "audio/sounds.h"
#include "input/input.h"
#include "platform/audio/audio.h"
#include "platform/core/codec.h"
#include "platform/core/content_files.h"
#include "platform/core/files.h"
#include "platform/render/render.h"
#include "props/splash_controller.h"
#include "props/props_services.h"

namespace playhouse {

namespace {

using props::playEffect;

void setActive(const ph::Ref<ph::SceneObject>& o, bool on) {
  if (ph::SceneObject* obj = o.get()) obj->setActive(on);
}

// A missing object, or one without a sprite, contains no point. Whether the picture is active is
// not looked at, so the caller has to pick the one on show.
bool spriteContains(const ph::Ref<ph::SceneObject>& o, glm::vec3 p) {
  const ph::SceneObject* obj = o.get();
  const ph::Sprite* sprite = obj ? obj->getComponent<ph::Sprite>() : nullptr;
  return sprite && sprite->bounds().contains(p);
}

// The build list of the content folder pictures are read from; false when it cannot be read.
bool contentBuildList(std::vector<std::string>& out) {
  const std::string& dir = ph::contentDir();
  if (dir.empty()) return false;
  ph::Json j;
  // The object test comes before the lookup by key. Nothing is added to out until all these tests
  // pass, so a false result leaves the caller's list as it was.
  if (!ph::readJsonFile(dir + "/scenes.json", "scenes.json", j).empty() || !j.is_object() || !j["scenes"].is_array())
    return false;
  for (const ph::Json& n : j["scenes"])
    if (n.is_string()) out.push_back(n.get<std::string>());
  return true;
}

// Checks only that the file is there, not what it holds. Both sceneProblem overloads end here once
// the scene is found in the list.
std::string sceneFileProblem(const std::string& name) {
  if (ph::files::kind(ph::contentDir() + "/scenes/" + name + ".json") == ph::files::Kind::File) return {};
  return "scene \"" + name + "\" has no scene file yet: leaving for it would show an empty scene";
}

}  // namespace

std::string sceneProblem(const std::string& name) {
  std::vector<std::string> list;
  // Without a readable list nothing can be judged, so no problem is reported; an empty answer is
  // therefore no proof that the scene exists.
  if (!contentBuildList(list)) return {};
  if (std::find(list.begin(), list.end(), name) == list.end())
    return "scene \"" + name + "\" is not in the build list (scenes.json)";
  return sceneFileProblem(name);
}

std::string sceneProblem(int buildIndex) {
  std::vector<std::string> list;
  if (!contentBuildList(list)) return {};
  // With three names in the list, index 2 passes while 3 and -1 are reported. A caller that uses
  // -1 for "no scene", as ElevatorHandling does, has to filter it out first.
  if (buildIndex < 0 || buildIndex >= int(list.size()))
    return "scene " + std::to_string(buildIndex) + " is not in the build list (scenes.json)";
  return sceneFileProblem(list[std::size_t(buildIndex)]);
}

void DoorScripts::reflect(ph::ClassBuilder<DoorScripts>& c) {
  c.field("openDoor", &DoorScripts::openDoor)
      .field("closeDoor", &DoorScripts::closeDoor)
      .field("nextButton", &DoorScripts::nextButton)
      .field("nextSceneName", &DoorScripts::nextSceneName)
      .field("openingSound", &DoorScripts::openingSound)
      .field("closingSound", &DoorScripts::closingSound)
      .field("stop", &DoorScripts::stop)
      .validate([](const DoorScripts& d, std::vector<std::string>& problems) {
        const std::pair<const char*, const ph::Ref<ph::SceneObject>*> pictures[] = {{"openDoor", &d.openDoor},
                                                                                    {"closeDoor", &d.closeDoor}};
        for (const auto& [field, ref] : pictures) {
          // The reference is tested first because the sprite lookup in the next branch goes
          // through it.
          if (!*ref)
            problems.push_back(std::string(field) + ": names no object");
          else if (!(*ref)->getComponent<ph::Sprite>())
            problems.push_back(std::string(field) + ": needs a sprite: its bounds are the door's tap area");
        }
        if (!d.nextButton) problems.push_back("nextButton: names no button");
        if (d.nextSceneName.empty())
          problems.push_back("nextSceneName: names no scene");
        else if (std::string why = sceneProblem(d.nextSceneName); !why.empty())
          problems.push_back("nextSceneName: " + why);
        const std::pair<const char*, const std::string*> clips[] = {{"openingSound", &d.openingSound},
                                                                    {"closingSound", &d.closingSound}};
        for (const auto& [field, clip] : clips)
          if (!clip->empty())
            if (std::string why = ph::audio::checkClip(*clip); !why.empty())
              problems.push_back(std::string(field) + ": " + why);
      });
}

void DoorScripts::onEnable() { MainScript::OnMouseDown.add(this, &DoorScripts::OnTouchBegin); }

void DoorScripts::onDisable() { MainScript::OnMouseDown.remove(this, &DoorScripts::OnTouchBegin); }

void DoorScripts::onStart() {
  if (ph::Button* b = nextButton.get()) {
    b->clicked.add(this, &DoorScripts::GoToNextScene);
    // Remembers the button that was really subscribed to, so onDestroy detaches from that one even
    // if nextButton names another by then.
    listening_ = b;
  }
  // Brings both pictures and the button to the shut state, whatever the scene had them show.
  lockTheDoor();
}

void DoorScripts::onDestroy() {
  // The button may outlive the door; its listener must not call a door that is gone.
  if (ph::Button* b = listening_.get()) b->clicked.remove(this, &DoorScripts::GoToNextScene);
}

void DoorScripts::OnTouchBegin(glm::vec3 screenPosition) {
  ph::Camera* cam = ph::Camera::main();
  if (!cam) return;
  glm::vec3 p = cam->screenToWorld(screenPosition);
  // Drops the depth, so the hit depends on where the finger points and not on the camera's
  // distance.
  p.z = 0;
  if (GameManager::Instance().ForUI || stop) return;
  const ph::SceneObject* shut = closeDoor.get();
  // One touch tests one picture, so a tap cannot open the door and shut it again. If closeDoor is
  // missing the door counts as open, and a tap on openDoor runs lockTheDoor.
  if (shut && shut->activeSelf()) {
    if (spriteContains(closeDoor, p)) openTheDoor();
  } else if (spriteContains(openDoor, p)) {
    lockTheDoor();
  }
}

void DoorScripts::lockTheDoor() {
  playEffect(closingSound);
  setActive(closeDoor, true);
  setActive(openDoor, false);
  // Hides the button's object but leaves its click listener attached, so opening the door only has
  // to show it again.
  if (ph::Button* b = nextButton.get()) b->object().setActive(false);
}

void DoorScripts::openTheDoor() {
  playEffect(openingSound);
  setActive(closeDoor, false);
  setActive(openDoor, true);
  if (ph::Button* b = nextButton.get()) b->object().setActive(true);
}

void DoorScripts::GoToNextScene() {
  if (stop) return;
  // A door to a scene the game does not have would leave the child behind a closed splash.
  if (ph::Engine::get().sceneIndex(nextSceneName) < 0) {
    ph::log::error("DoorScripts: " + object().name() + ": scene \"" + nextSceneName +
                   "\" is not in the build list; the door leads nowhere");
    return;
  }
  // Raised before the 2 s wait, so a second press cannot start a second leave routine and taps no
  // longer move the door.
  stop = true;
  if (SoundManager* s = SoundManager::instance.get()) playEffect(s->buttonClick);
  if (SplashController* splash = SplashController::instance.get()) splash->CloseSplash();
  startRoutine(leave());
}

ph::Routine DoorScripts::leave() {
  co_await ph::wait::seconds(kLeaveDelay);
  // When the load is accepted stop stays true, and the door remains deaf until the scene is gone.
  if (ph::Engine::get().loadSceneAsync(nextSceneName)) co_return;
  // The build list changed under the door: uncover the scene again instead of leaving it dark.
  if (SplashController* splash = SplashController::instance.get()) splash->OpenSplash();
  // Lets the door be tapped and the button pressed again after a failed load.
  stop = false;
}

}  // namespace playhouse
