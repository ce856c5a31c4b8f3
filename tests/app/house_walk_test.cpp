// The whole house from the first screen, headless on the simulated ad networks, as a child (and a
// parent at the start) would go: consent and the privacy notice, play, then round the ring of
// level signs through every room, playing in each (a toy carried onto a place that takes it),
// the R key into the playground, and the back key home. Positions are read from the running game,
// so the walk follows the rooms as they change. PH_WALK_SHOTS=DIR keeps a shot of each room there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>
#include <string>

#include "game/game.h"
#include "platform/ads/ads_simulated.h"
#include "platform/core/dump.h"
#include "platform/core/log.h"
#include "platform/host/headless.h"
#include "platform/host/runtime.h"
#include "support/scratch_dir.h"

namespace ph::test {
namespace {

constexpr float kPpu = 108;  // pixels a world unit on the 1920x1080 screen at camera size 5
constexpr glm::vec2 kNoticeOkay{1110, 320};
constexpr glm::vec2 kPlay{960, 500};
constexpr glm::vec2 kRatePromptClose{1110, 440};

class HouseWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    log::clearCapture();
    log::setEcho(false);
    options.runtime.adsSimulation = "";
    options.runtime.contentDir = PH_CONTENT_DIR;
    options.runtime.prefsFile = scratch.file("prefs.db");
    options.shots = std::getenv("PH_WALK_SHOTS") ? std::getenv("PH_WALK_SHOTS") : scratch.path.string();
    runtime = std::make_unique<Runtime>(options.runtime, registerGameClasses);
    ASSERT_EQ(runtime->error(), "");
    ASSERT_EQ(runtime->start(""), "");
    player = std::make_unique<ScriptPlayer>(*runtime, options);
  }

  void play(const std::string& text) {
    TouchScript s;
    ASSERT_EQ(parseTouchScript(text, "walk.touch", s), "") << text;
    ASSERT_EQ(player->play(s), "") << text;
  }
  static std::string at(glm::vec2 p) { return std::to_string(int(p.x)) + " " + std::to_string(int(p.y)); }
  void tap(glm::vec2 p) { play("tap " + at(p) + "\n"); }
  int scene() { return runtime->engine().currentScene().index; }
  bool reach(int index, double seconds) {
    for (int i = 0; i < int(seconds * 60) && scene() != index; ++i) player->frames(1);
    return scene() == index;
  }

  // The screen point (pixels from the bottom left) of a world point, for the main camera.
  glm::vec2 screenOf(const Json& dump, glm::vec2 world) {
    glm::vec2 cam(0);
    for (const Json& o : dump["objects"])
      if (o.value("tag", "") == "MainCamera" && o["active"] == true) cam = {o["position"][0], o["position"][1]};
    return {960 + (world.x - cam.x) * kPpu, 540 + (world.y - cam.y) * kPpu};
  }
  static bool onScreen(glm::vec2 s) { return s.x > 250 && s.x < 1670 && s.y > 60 && s.y < 840; }
  static const Json* object(const Json& dump, const std::string& path) {
    for (const Json& o : dump["objects"])
      if (o["path"] == path) return &o;
    return nullptr;
  }
  static glm::vec2 placeOf(const Json& o) { return {o["position"][0], o["position"][1]}; }

  // Pans along the top of the wall, where nothing reacts: a finger moving left moves the view right.
  void pan(float pixels) {
    const float from = pixels > 0 ? 1700 : 220, to = from - pixels;
    play("down " + at({from, 1053}) + "\ndrag " + at({from, 1053}) + " " + at({to, 1053}) + " 0.4\nup\nwait 0.8\n");
  }

  // Carries a play object on screen onto a place on screen that takes it (panning across the room
  // to find one); true once the object rests under that place.
  bool playInTheRoom(std::string& what) {
    for (int step = 0; step < 8; ++step) {
      const Json dump = dumpState(runtime->engine());
      for (const Json& o : dump["objects"]) {
        // A play object: its play component (an item, a child, a garment, a balloon) names the
        // places that take it.
        const Json* playable = nullptr;
        for (const auto& [type, fields] : o["components"].items())
          if (fields.is_object() && fields.contains("arrayOfAreasToCollideWith")) playable = &fields;
        if (o["active"] != true || !playable) continue;
        const Json& it = *playable;
        if (!it.value("isAllowToDrag", true)) continue;
        const glm::vec2 from = screenOf(dump, placeOf(o));
        if (!onScreen(from)) continue;
        for (const Json& areaPath : it.value("arrayOfAreasToCollideWith", Json::array())) {
          const Json* area = object(dump, areaPath);
          const std::string path = o["path"];
          if (!area || (*area)["active"] != true || path.rfind(areaPath.get<std::string>() + "/", 0) == 0) continue;
          const glm::vec2 to = screenOf(dump, placeOf(*area));
          if (!onScreen(to) || glm::distance(from, to) < 150) continue;
          const std::string name = path.substr(path.rfind('/') + 1);
          const std::size_t heard = dump["audio"]["played"].size();
          play("down " + at(from) + "\ndrag " + at(from) + " " + at(to) + " 0.6\nup\nwait 1.5\n");
          const Json later = dumpState(runtime->engine());
          // Taken: it rests under the place, or the place answered with its own sound (food is
          // eaten and goes home).
          std::vector<std::string> answers = it.value("arrayOfObjectPlacedSounds", std::vector<std::string>());
          if (const Json* pod = (*area)["components"].contains("PlacingObjectData") ? &(*area)["components"]["PlacingObjectData"] : nullptr)
            for (const Json& snd : pod->value("arrayOfObjectPlacedSounds", Json::array())) answers.push_back(snd);
          answers.insert(answers.end(), {"eating", "drinking"});
          bool taken = false;
          for (std::size_t k = heard; k < later["audio"]["played"].size(); ++k)
            taken = taken || std::find(answers.begin(), answers.end(), later["audio"]["played"][k]["clip"]) != answers.end();
          const std::string under = areaPath.get<std::string>() + "/";
          for (const Json& after : later["objects"]) {
            const std::string p = after["path"];
            taken = taken || (p.rfind(under, 0) == 0 && p.size() > name.size() && p.substr(p.size() - name.size() - 1) == "/" + name);
          }
          if (taken) {
            what = name + " onto " + areaPath.get<std::string>();
            return true;
          }
        }
      }
      pan(step < 4 ? 700 : -700);
    }
    return false;
  }

  // Every third room started asks for a rating: a child closes it.
  void closeRatePrompt() {
    if (SceneObject* prompt = runtime->engine().find("level_menu/rate_prompt/popup"); prompt && prompt->activeInHierarchy()) {
      tap(kRatePromptClose);
      play("wait 8\n");  // what the prompt held still (the splash, the lift lobby's sweep) ends
    }
  }

  // Brings the room's level sign NAME ("next" or "prev") on screen and taps it.
  bool takeSign(const std::string& name) {
    for (int step = 0; step < 10; ++step) {
      const Json dump = dumpState(runtime->engine());
      const Json* sign = object(dump, "/level_menu/" + name);
      if (!sign || (*sign)["active"] != true) return false;
      const glm::vec2 s = screenOf(dump, placeOf(*sign));
      if (s.x > 250 && s.x < 1670) {
        tap(s);
        return true;
      }
      pan(s.x > 960 ? 600 : -600);
    }
    return false;
  }

  ScratchDir scratch;
  RunOptions options;
  std::unique_ptr<Runtime> runtime;
  std::unique_ptr<ScriptPlayer> player;
};

TEST_F(HouseWalk, FromTheFirstScreenRoundEveryRoomPlayingInEach) {
  play("wait 0.5\n");
  const SimulatedLayout l = SimulatedLayout::of(1920, 1080);
  tap({l.consentButton.x + l.consentButton.w / 2, l.consentButton.y + l.consentButton.h / 2});
  ASSERT_TRUE(reach(2, 6)) << "the first screen opens the main menu";
  play("wait 2\n");
  tap(kNoticeOkay);
  play("wait 0.5\n");
  tap(kPlay);
  ASSERT_TRUE(reach(3, 12)) << "play leads through the loading screen into the living room";

  Engine& e = runtime->engine();
  const std::vector<std::string> ring = {"living_room", "kitchen", "lift_lobby", "cell_block",
                                         "bathroom",    "game_room", "bedroom"};
  for (std::size_t i = 0; i < ring.size(); ++i) {
    ASSERT_EQ(e.currentScene().name, ring[i]);
    play("wait 2\n");
    closeRatePrompt();
    play("wait 8\n");  // the splash opens, the lift lobby's sweep ends
    std::string what;
    EXPECT_TRUE(playInTheRoom(what)) << "nothing to play with found in " << ring[i];
    EXPECT_FALSE(what.empty()) << ring[i];
    play("shot " + ring[i] + "\n");
    ASSERT_TRUE(takeSign("next")) << "the sign on from " << ring[i];
    const std::string next = ring[(i + 1) % ring.size()];
    ASSERT_TRUE(reach(e.sceneIndex(next), 15)) << "from " << ring[i] << " to " << next;
  }
  // Round the ring and back in the living room; the R key opens the playground.
  play("wait 3\nkey r\n");
  ASSERT_TRUE(reach(e.sceneIndex("playground"), 15)) << "the R key opens the playground";
  play("wait 2\n");
  closeRatePrompt();
  play("wait 8\n");
  std::string what;
  EXPECT_TRUE(playInTheRoom(what)) << "nothing to play with found in the playground";
  play("shot playground\nkey escape\n");
  ASSERT_TRUE(reach(2, 5)) << "the back key goes home";
  for (const auto& line : log::captured()) EXPECT_NE(line.level, log::Level::Error) << line.text;
}

}  // namespace
}  // namespace ph::test
