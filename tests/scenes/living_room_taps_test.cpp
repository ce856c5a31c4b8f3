// The shipped living room answers taps on every name of its tap script.
#include <cmath>

#include "game/game.h"
#include "input/input.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/core/statics.h"
#include "platform/host/runtime.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "scenes/scenes.h"
#include <gtest/gtest.h>

namespace playhouse::test {
namespace {

using namespace ph;

// Runs the living room inside the test process and checks pictures, sounds and effects straight
// after each tap. Every test builds its own runtime and starts the scene anew, with the statics
// reset on both sides. The tests work through tapOn, which brings the camera over an object,
// presses, releases, lets frames pass and reports the sounds. Taps on one object build on each
// other, so the order of the expectations matters.
class LivingRoomTaps : public ::testing::Test {
 protected:
  static RuntimeOptions options() {
    RuntimeOptions o;
    o.contentDir = PH_CONTENT_DIR;
    o.prefsFile = ":memory:";
    return o;
  }
  LivingRoomTaps() : runtime_(options(), [] { ph::registerGameClasses(); }) {
    // Comes before start, so that values the scene sets while starting are not wiped.
    Statics::resetAll();
    log::setEcho(false);
    const std::string error = runtime_.start("living_room");
    EXPECT_EQ(error, "");
    frames(2);
  }
  // This body runs before the member runtime_ is destroyed, so the statics are reset while the
  // runtime still exists.
  ~LivingRoomTaps() override { Statics::resetAll(); }

  void frames(int n) {
    for (int i = 0; i < n; ++i) runtime_.engine().frame(1.0f / 60.0f);
  }
  SceneObject& find(const std::string& path) {
    SceneObject* o = runtime_.engine().find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  // Brings the camera over the object's collider and taps its middle; returns the numbered sounds started.
  std::vector<int> tapOn(SceneObject& o) {
    const Collider* c = o.getComponent<Collider>();
    const glm::vec2 at = c->bounds().center;
    Camera* cam = Camera::main();
    glm::vec3 p = cam->transform().position();
    // Only x changes. The move must precede worldToScreen, whose result depends on where the
    // camera stands.
    cam->transform().setPosition({at.x, p.y, p.z});
    const glm::vec3 s = cam->worldToScreen({at.x, at.y, 0.0f});
    // Counted before the press, so that a sound started by the press itself is included.
    const std::size_t from = Audio::current()->played().size();
    Input::current()->fingerDown(0, s.x, s.y);
    // One frame with the finger down lets the game see the press before the release. The 20 frames
    // after it are a third of a second, and a sound starting later is not reported.
    frames(1);
    Input::current()->fingerUp(0);
    frames(20);
    std::vector<int> out;
    const auto& played = Audio::current()->played();
    for (std::size_t i = from; i < played.size(); ++i) {
      const auto k = played[i].source.rfind("/sound_");
      // "/sound_" is 7 characters long, so "/numbered_sounds/sound_58" yields 58. Other sources
      // are skipped, so an empty result means no numbered sound, not silence.
      if (k != std::string::npos) out.push_back(std::stoi(played[i].source.substr(k + 7)));
    }
    return out;
  }
  static bool childOn(SceneObject& o, std::size_t i) { return o.transform().child(i)->object().activeSelf(); }

  Runtime runtime_;
};

TEST_F(LivingRoomTaps, EveryDoorOpensShutsAndOpensAgain) {
  for (const auto& [closed, open] : std::vector<std::pair<std::string, std::string>>{
           {"door1", "kitchen open door1"},
           {"door2", "kitchen open door2"},
           {"door3", "outside open door3"},
           {"door4", "outside open door4"}}) {
    SceneObject& door = find("tap_furniture/" + closed);
    SceneObject& leaf = door.transform().child(1)->object();
    // Pins the order of the children, since the checks below reach the closed look as child 0 and
    // the open one as child 1.
    EXPECT_EQ(leaf.name(), open);
    EXPECT_EQ(tapOn(door), std::vector<int>{58}) << closed;
    EXPECT_TRUE(leaf.activeSelf()) << closed;
    EXPECT_FALSE(childOn(door, 0)) << closed;
    EXPECT_EQ(tapOn(door), std::vector<int>{57}) << closed;  // the same place now hits the open door
    EXPECT_FALSE(leaf.activeSelf()) << closed;
    EXPECT_TRUE(childOn(door, 0)) << closed;
    EXPECT_EQ(tapOn(door), std::vector<int>{58}) << closed;
    EXPECT_TRUE(leaf.activeSelf()) << closed;
  }
}

TEST_F(LivingRoomTaps, EveryTwoStateObjectShowsBothLooksAndComesBack) {
  auto& script = *find("tap_script").getComponent<On_off_item_controll>();
  SceneObject& tv = find("tap_furniture/tv");
  EXPECT_TRUE(tapOn(tv).empty());  // the show stops; it was silent
  EXPECT_FALSE(childOn(tv, 0));
  EXPECT_TRUE(childOn(tv, 1));
  EXPECT_EQ(tapOn(tv), std::vector<int>{61});
  EXPECT_TRUE(childOn(tv, 0));

  SceneObject& window = find("tap_furniture/window");
  EXPECT_EQ(tapOn(window), std::vector<int>{7});
  EXPECT_TRUE(childOn(window, 1));
  EXPECT_EQ(tapOn(window), std::vector<int>{7});
  EXPECT_TRUE(childOn(window, 0));

  SceneObject& ac = find("tap_furniture/ac");
  auto* breeze = ac.transform().child(1)->object().getComponent<ParticleEffect>();
  EXPECT_EQ(tapOn(ac), std::vector<int>{62});
  EXPECT_TRUE(childOn(ac, 0));
  EXPECT_TRUE(breeze->isPlaying());
  // Switching off starts no numbered sound, unlike switching on.
  EXPECT_TRUE(tapOn(ac).empty());
  EXPECT_FALSE(childOn(ac, 0));

  SceneObject& lamp = find("tap_furniture/lamp");
  EXPECT_EQ(tapOn(lamp), std::vector<int>{25});
  EXPECT_FALSE(childOn(lamp, 0));
  EXPECT_EQ(tapOn(lamp), std::vector<int>{25});
  EXPECT_TRUE(childOn(lamp, 0));

  SceneObject& vase = find("tap_furniture/vase");
  // The vase has no second state: both taps must give the same sound and effect.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(tapOn(vase), std::vector<int>{41});
    EXPECT_TRUE(vase.transform().child(1)->object().getComponent<ParticleEffect>()->isPlaying());
  }
  // Each object above has been tapped twice by now, so all ten entries must read 1.
  EXPECT_EQ(script.click_values, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
}

TEST_F(LivingRoomTaps, TheWindowPanesSwingOpenAndShut) {
  for (const char* name : {"tap_furniture/window frame1", "tap_furniture/window frame2"}) {
    SceneObject& pane = find(name);
    EXPECT_EQ(tapOn(pane), std::vector<int>{54}) << name;
    // 335 is a turn of -25 degrees expressed between 0 and 360.
    EXPECT_NEAR(pane.transform().eulerAngles().z, 335.0f, 0.01f) << name;
    EXPECT_EQ(tapOn(pane), std::vector<int>{53}) << name;
    // A shut pane may read 0 or a hair under 360. Adding 1 before the remainder brings both close
    // to 1: 0 gives 1, and 359.999 gives 0.999.
    EXPECT_NEAR(std::fmod(pane.transform().eulerAngles().z + 1.0f, 360.0f), 1.0f, 0.01f) << name;
  }
}

}  // namespace
}  // namespace playhouse::test
