// The kitchen: its tap script's cupboards, oven and hob on a small fixture scene driven through
// the input model, and a headless walk of the shipped kitchen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/game.h"
#include "input/input.h"
#include "platform/audio/audio.h"
#include "platform/core/codec.h"
#include "platform/core/core.h"
#include "platform/core/statics.h"
#include "platform/host/headless.h"
#include "platform/host/runtime.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "play/play.h"
#include "scenes/scenes.h"
#include "support/scratch_dir.h"

namespace playhouse::test {
namespace {

using namespace ph;

constexpr float kFrame = 1.0f / 60.0f;

class KitchenDevices : public ::testing::Test {
 protected:
  static RuntimeOptions options() {
    RuntimeOptions o;
    o.contentDir = PH_CONTENT_DIR;
    o.prefsFile = ":memory:";
    return o;
  }
  KitchenDevices() : runtime_(options(), [] { ph::registerGameClasses(); }) {
    Statics::resetAll();
    log::setEcho(false);
  }
  ~KitchenDevices() override { Statics::resetAll(); }

  void open(const std::string& scene = std::string(PH_TEST_DIR) + "/scenes/fixtures/kitchen_devices.json") {
    ASSERT_EQ(runtime_.start(scene), "");
    frames(2);
    script_ = runtime_.engine().find("/tap_script")->getComponent<Tap_object_kitchen>();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) runtime_.engine().frame(kFrame);
  }
  void seconds(float s) { frames(int(std::ceil(s / kFrame))); }
  // An object by its path from the scene's root ("/room/..." or "/kitchen/..."), active or not.
  SceneObject& at(const std::string& path) {
    const std::size_t cut = path.find('/', 1);
    SceneObject* root = runtime_.engine().find(path.substr(0, cut));
    Transform* t = root && cut != std::string::npos ? root->transform().find(path.substr(cut + 1)) : nullptr;
    if (!t) throw std::runtime_error("no object " + path);
    return t->object();
  }
  glm::vec2 screen(glm::vec2 world) {
    const glm::vec3 s = Camera::main()->worldToScreen({world.x, world.y, 0.0f});
    return {s.x, s.y};
  }
  void press(glm::vec2 world) {
    const glm::vec2 s = screen(world);
    Input::current()->fingerDown(0, s.x, s.y);
    frames(1);
  }
  void release() {
    Input::current()->fingerUp(0);
    frames(1);
  }
  // Taps `path`'s collider at its centre; returns the numbered sounds started.
  std::vector<int> tap(const std::string& path) {
    const std::size_t from = Audio::current()->played().size();
    press(at(path).getComponent<Collider>()->bounds().center);
    release();
    return numberedSince(from);
  }
  void drag(glm::vec2 from, glm::vec2 to) {
    press(from);
    for (int i = 1; i <= 6; ++i) {
      const glm::vec2 s = screen(from + (to - from) * (float(i) / 6.0f));
      Input::current()->fingerMove(0, s.x, s.y);
      frames(1);
    }
    release();
    seconds(1.0f);
  }
  std::vector<int> numberedSince(std::size_t from) const {
    std::vector<int> out;
    const auto& played = Audio::current()->played();
    for (std::size_t i = from; i < played.size(); ++i) {
      const std::string& s = played[i].source;
      const auto p = s.rfind("/sound_");
      if (p != std::string::npos && s.size() == p + 9 && std::isdigit(static_cast<unsigned char>(s[p + 7])))
        out.push_back(std::stoi(s.substr(p + 7)));
    }
    return out;
  }
  bool sounding(int n) const {
    char name[16];
    std::snprintf(name, sizeof name, "/sound_%02d", n);
    for (const auto& v : Audio::current()->playing())
      if (v.source.size() >= 9 && v.source.compare(v.source.size() - 9, 9, name) == 0) return true;
    return false;
  }
  bool cupTouchable() { return at("/room/cupboard/spot0/cup").getComponent<Collider>()->enabled(); }
  bool playing(const std::string& path) { return at(path).getComponent<ParticleEffect>()->isPlaying(); }

  Runtime runtime_;
  Ref<Tap_object_kitchen> script_;
};

// ---- cupboards ----

TEST_F(KitchenDevices, AClosedCupboardKeepsItsItemUntilTheSlideHasEnded) {
  open();
  EXPECT_FALSE(cupTouchable());
  // A press on the closed door opens it; the cup under the finger is not picked meanwhile.
  press({-3.0f, 3.68f});
  EXPECT_FALSE(cupTouchable());
  release();
  frames(4);  // 0.1 s into the 0.15 s slide
  EXPECT_FALSE(cupTouchable());
  EXPECT_TRUE(script_->doorlock1);
  EXPECT_EQ(at("/room/cupboard/spot0/cup").transform().parent(), &at("/room/cupboard/spot0").transform());
  frames(6);
  EXPECT_NEAR(at("/room/doorup").transform().position().y, 4.39f, 1e-3f);
  EXPECT_FALSE(script_->doorlock1);
  frames(1);
  EXPECT_TRUE(cupTouchable());

  // Closing locks it at once, while the door still slides down.
  EXPECT_EQ(tap("/room/doorup"), std::vector<int>{59});
  EXPECT_TRUE(script_->doorlock1);
  EXPECT_FALSE(cupTouchable());
  seconds(0.3f);
  EXPECT_NEAR(at("/room/doorup").transform().position().y, 3.68f, 1e-3f);
  EXPECT_EQ(script_->doorup1, 1);
}

TEST_F(KitchenDevices, ShuttingACupboardWhileItStillOpensKeepsItLocked) {
  open();
  press({-3.0f, 3.68f});
  release();
  // The door has moved up only a little: the next press still lands on it.
  press({-3.0f, 3.68f});
  release();
  seconds(0.5f);
  EXPECT_EQ(script_->doorup1, 1);
  EXPECT_TRUE(script_->doorlock1);
  EXPECT_FALSE(cupTouchable());
  EXPECT_NEAR(at("/room/doorup").transform().position().y, 3.68f, 1e-3f);
}

// ---- oven ----

TEST_F(KitchenDevices, TheOvenRunsOnlyWithItsDoorClosed) {
  open();
  SceneObject& running = at("/room/oven btn/oven_on");
  EXPECT_EQ(tap("/room/oven btn"), (std::vector<int>{43, 63}));
  EXPECT_TRUE(running.activeSelf());
  EXPECT_TRUE(sounding(63));
  EXPECT_TRUE(Tap_object_kitchen::oven_animation_playing);

  // Opening the door silences the oven and hides its heat.
  EXPECT_EQ(tap("/room/Ovendoor"), std::vector<int>{62});
  EXPECT_FALSE(sounding(63));
  EXPECT_FALSE(running.activeSelf());
  EXPECT_FALSE(at("/room/Ovendoor/closed picture").activeSelf());
  EXPECT_TRUE(Tap_object_kitchen::oven_door_open);
  EXPECT_EQ(tap("/room/oven btn"), std::vector<int>{43});  // off
  EXPECT_FALSE(Tap_object_kitchen::oven_animation_playing);

  // With the door open the switch clicks and moves to on, but nothing starts; the next press is off.
  EXPECT_EQ(tap("/room/oven btn"), std::vector<int>{43});
  EXPECT_EQ(script_->ovebtn, 2);
  EXPECT_FALSE(sounding(63));
  EXPECT_FALSE(running.activeSelf());
  EXPECT_FALSE(Tap_object_kitchen::oven_animation_playing);
  EXPECT_EQ(tap("/room/oven btn"), std::vector<int>{43});
  EXPECT_EQ(script_->ovebtn, 1);

  EXPECT_EQ(tap("/room/Ovendoor"), std::vector<int>{61});
  EXPECT_TRUE(at("/room/Ovendoor/closed picture").activeSelf());
  EXPECT_FALSE(Tap_object_kitchen::oven_door_open);
}

TEST_F(KitchenDevices, AFreshVisitStartsWithTheOvenAndHobOff) {
  // Left over from an earlier visit: the hob lit and the oven door open.
  Tap_object_kitchen::fire_is_playing = Tap_object_kitchen::oven_door_open = true;
  open();
  EXPECT_FALSE(Tap_object_kitchen::fire_is_playing);
  EXPECT_FALSE(pressure_cooker_checker::led_is_off);
  EXPECT_EQ(tap("/room/oven btn"), (std::vector<int>{43, 63}));
  EXPECT_TRUE(at("/room/oven btn/oven_on").activeSelf());
}

// ---- hob ----

TEST_F(KitchenDevices, TheHobLabelReadsOnInGreenAndOffInRed) {
  open();
  WorldText& label = *at("/room/label").getComponent<WorldText>();
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(tap("/room/fire on btn"), (std::vector<int>{22, 43}));
    EXPECT_EQ(label.text, " ON");
    EXPECT_EQ(label.color, Color(0, 1, 0, 1));
    EXPECT_TRUE(playing("/room/fire on btn/flame"));
    EXPECT_TRUE(sounding(22));
    EXPECT_TRUE(Tap_object_kitchen::fire_is_playing);

    EXPECT_EQ(tap("/room/fire on btn"), std::vector<int>{43});
    EXPECT_EQ(label.text, " OFF");
    EXPECT_EQ(label.color, Color(1, 0, 0, 1));
    EXPECT_FALSE(playing("/room/fire on btn/flame"));
    EXPECT_FALSE(sounding(22));
    EXPECT_FALSE(Tap_object_kitchen::fire_is_playing);
  }
}

TEST_F(KitchenDevices, TheLidOffOnTheUnlitHobWaitsForTheFlameAndTheLidBackStopsTheSteam) {
  open();
  const std::string cooker = "/room/hob_area/cooking_spot/pressure_cooker";
  EXPECT_TRUE(Check_cooker::Im_on_fire);
  drag({3.0f, 0.85f}, {-1.0f, 1.5f});  // the lid onto the floor
  ASSERT_EQ(at(cooker + "/lid_area/top_spot").transform().childCount(), 0u);
  EXPECT_FALSE(pressure_cooker_checker::led_is_off);
  EXPECT_FALSE(playing(cooker + "/steam"));

  tap("/room/fire on btn");
  frames(1);
  EXPECT_TRUE(pressure_cooker_checker::led_is_off);
  EXPECT_TRUE(playing(cooker + "/steam"));
  EXPECT_TRUE(playing(cooker + "/cooker_smoke"));
  EXPECT_FALSE(playing("/room/hob_area/hob_smoke"));  // the cooker stood there before it steamed

  SceneObject* lid = runtime_.engine().find("/room/lid");
  ASSERT_NE(lid, nullptr);
  drag(lid->getComponent<Collider>()->bounds().center, {3.0f, 0.85f});
  EXPECT_EQ(at(cooker + "/lid_area/top_spot").transform().childCount(), 1u);
  EXPECT_FALSE(pressure_cooker_checker::led_is_off);
  EXPECT_FALSE(playing(cooker + "/steam"));
  EXPECT_FALSE(playing(cooker + "/cooker_smoke"));
}

TEST_F(KitchenDevices, TheHobSmokesUnderASteamingCookerUntilTwoSecondsAfterItLeaves) {
  open();
  const std::string cooker = "/room/hob_area/cooking_spot/pressure_cooker";
  tap("/room/fire on btn");
  drag({3.0f, 0.85f}, {-1.0f, 1.5f});  // lid off: it steams
  ASSERT_TRUE(pressure_cooker_checker::led_is_off);
  drag({3.0f, 0.3f}, {6.0f, 1.0f});  // the steaming cooker off the hob ...
  ASSERT_FALSE(Check_cooker::Im_on_fire);
  SceneObject* moved = runtime_.engine().find("/room/pressure_cooker");
  ASSERT_NE(moved, nullptr);
  drag(moved->getComponent<Collider>()->bounds().center, {3.0f, 0.4f});  // ... and back on
  ASSERT_TRUE(Check_cooker::Im_on_fire);
  EXPECT_TRUE(playing("/room/hob_area/hob_smoke"));

  drag({3.0f, 0.3f}, {6.0f, 1.0f});  // off again: the smoke lasts 2 s
  EXPECT_TRUE(playing("/room/hob_area/hob_smoke"));
  seconds(1.2f);
  EXPECT_FALSE(playing("/room/hob_area/hob_smoke"));
}

// ---- the shipped kitchen ----

// Every name the script reacts to is in the kitchen, with a collider to tap, and every storage
// spot and picture the script switches is set.
TEST_F(KitchenDevices, TheShippedKitchenHasEveryNameOfItsScript) {
  open("kitchen");
  ASSERT_TRUE(script_);
  std::vector<std::string> names;
  std::function<void(Transform&)> walk = [&](Transform& t) {
    if (t.object().getComponent<Collider>()) names.push_back(t.object().name());
    for (std::size_t i = 0; i < t.childCount(); ++i) walk(*t.child(i));
  };
  walk(runtime_.engine().find("/kitchen")->transform());
  for (const char* n :
       {"doorout", "doorin", "freeout", "freein", "doorup", "doordown", "doorup2", "doordown2", "doorup3", "doordown3",
        "water tap", "windopen", "windclose", "Ovendoor", "oven btn", "fire on btn"})
    EXPECT_EQ(std::count(names.begin(), names.end(), n), 1) << n;
  for (const auto* spots :
       {&script_->up1, &script_->up2, &script_->up3, &script_->down1, &script_->down2, &script_->down3}) {
    ASSERT_FALSE(spots->empty());
    for (const Ref<SceneObject>& s : *spots) EXPECT_TRUE(s);
  }
  for (const Ref<SceneObject>* r :
       {&script_->windoor_open, &script_->windoor_close, &script_->door_open, &script_->door_close,
        &script_->freedoor_open, &script_->freedoor_close, &script_->heateefect})
    EXPECT_TRUE(*r);
  EXPECT_TRUE(script_->tx);
}

// Each name of the shipped kitchen, tapped in turn with the camera over it, plays its own clips.
TEST_F(KitchenDevices, EveryNameOfTheShippedKitchenSoundsAsItLooks) {
  open("kitchen");
  seconds(2.0f);  // the splash opens
  struct Step {
    const char* path;
    std::vector<std::string> clips;
  };
  const std::vector<Step> steps = {
      {"/kitchen/doorin", {"door_open"}},
      {"/kitchen/door_open/doorout", {"door_close"}},
      {"/kitchen/freein", {"fridge_open"}},
      {"/kitchen/fridge_open/freeout", {"fridge_close"}},
      {"/kitchen/doorup2", {"cupboard_slide"}},
      {"/kitchen/doordown3", {"cupboard_slide"}},
      {"/kitchen/water tap", {"water_tap"}},
      {"/kitchen/windclose", {"cupboard_slide"}},
      {"/kitchen/windopen", {"cupboard_slide"}},
      {"/kitchen/oven btn", {"knob_click", "oven_hum"}},
      {"/kitchen/Ovendoor", {"oven_door_open"}},
      {"/kitchen/Ovendoor", {"oven_door_close"}},
      {"/kitchen/fire on btn", {"hob_flame", "knob_click"}},
  };
  for (const Step& step : steps) {
    const glm::vec2 c = at(step.path).getComponent<Collider>()->bounds().center;
    Transform& cam = Camera::main()->transform();
    cam.setPosition({c.x, cam.position().y, cam.position().z});
    const std::size_t from = Audio::current()->played().size();
    press(c);
    release();
    std::vector<std::string> clips;
    for (std::size_t i = from; i < Audio::current()->played().size(); ++i)
      clips.push_back(Audio::current()->played()[i].clip);
    EXPECT_EQ(clips, step.clips) << step.path;
    seconds(0.5f);
  }
  EXPECT_EQ(script_->doorup2, 2);
  EXPECT_EQ(script_->doordown3, 2);
  EXPECT_EQ(script_->tap1, 2);
  EXPECT_TRUE(at("/kitchen/fridge_open").activeSelf() == false && at("/kitchen/freein").activeSelf());
}

// ---- the shipped kitchen played by a touch script ----

// Played once for all its cases, which read the dumps the script wrote.
class KitchenWalk : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    log::setEcho(false);
    scratch_ = std::make_unique<ph::test::ScratchDir>();
    RunOptions o;
    o.runtime.contentDir = PH_CONTENT_DIR;
    o.runtime.prefsFile = (scratch_->path / "prefs.db").string();
    o.scene = "kitchen";
    o.script = std::string(PH_TEST_DIR) + "/scenes/fixtures/kitchen_walk.txt";
    o.dump = (scratch_->path / "end.json").string();
    o.shots = scratch_->path.string();
    status_ = runHeadless(o, ph::registerGameClasses);
  }
  static void TearDownTestSuite() { scratch_.reset(); }
  void SetUp() override { ASSERT_EQ(status_, 0); }

  static Json dump(const std::string& name) {
    std::ifstream in(scratch_->path / (name + ".json"));
    return in.good() ? Json::parse(in) : Json();
  }
  // The first object of a dump whose path ends in /NAME, or null.
  static const Json* objectNamed(const Json& d, const std::string& name) {
    for (const Json& o : d["objects"]) {
      const std::string p = o["path"];
      if (p.size() > name.size() && p.compare(p.size() - name.size() - 1, std::string::npos, "/" + name) == 0)
        return &o;
    }
    return nullptr;
  }
  static const Json& component(const Json& d, const std::string& name, const std::string& type) {
    const Json* o = objectNamed(d, name);
    static const Json none;
    return o && (*o)["components"].contains(type) ? (*o)["components"][type] : none;
  }
  static std::string pathOf(const Json& d, const std::string& name) {
    const Json* o = objectNamed(d, name);
    return o ? (*o)["path"].get<std::string>() : std::string();
  }
  inline static std::unique_ptr<ph::test::ScratchDir> scratch_;
  inline static int status_ = -1;
};

TEST_F(KitchenWalk, TheCupShutInTheCupboardCannotBeTaken) {
  const Json stored = dump("stored"), shut = dump("shut"), reached = dump("reached"), end = dump("end");
  EXPECT_EQ(pathOf(stored, "cup"), "/kitchen/cupboard_up1/spot1/cup");
  EXPECT_EQ(component(stored, "cup", "BoxCollider")["enabled"], true);
  EXPECT_EQ(component(shut, "cup", "BoxCollider")["enabled"], false);
  EXPECT_EQ(component(shut, "tap_script", "Tap_object_kitchen")["doorlock1"], true);
  // The reach opened the door, but the cup stayed in its spot.
  EXPECT_EQ(pathOf(reached, "cup"), "/kitchen/cupboard_up1/spot1/cup");
  EXPECT_EQ(pathOf(end, "cup"), "/kitchen/cupboard_up1/spot1/cup");
  EXPECT_EQ(component(end, "cup", "BoxCollider")["enabled"], false);
  EXPECT_NEAR((*objectNamed(end, "doorup"))["position"][1].get<double>(), 3.68, 1e-3);
}

TEST_F(KitchenWalk, TheLitHobSteamsTheCookerOnceItsLidIsOff) {
  const Json lit = dump("lit"), steaming = dump("steaming");
  EXPECT_EQ(lit["statics"]["Tap_object_kitchen.fire_is_playing"], true);
  EXPECT_EQ(lit["statics"]["pressure_cooker_checker.led_is_off"], false);
  EXPECT_EQ(component(lit, "hob_label", "WorldText")["text"], " ON");
  EXPECT_EQ(component(lit, "hob_label", "WorldText")["color"], Json({0, 1, 0, 1}));
  EXPECT_EQ(pathOf(steaming, "lid"), "/kitchen/lid");
  EXPECT_EQ(steaming["statics"]["pressure_cooker_checker.led_is_off"], true);
  EXPECT_EQ(steaming["statics"]["Check_cooker.Im_on_fire"], true);
  EXPECT_EQ((*objectNamed(steaming, "steam"))["effects"][0]["playing"], true);
}

TEST_F(KitchenWalk, MiaEatsTheAppleWithASoundAndItIsServedAgain) {
  const Json eating = dump("eating"), end = dump("end");
  EXPECT_EQ(pathOf(eating, "apple"), "/kitchen/mia/figure/head/eating_point/bite/apple");
  const Json* bite = objectNamed(eating, "mia/figure/head/eating_point/bite");
  ASSERT_NE(bite, nullptr);
  EXPECT_EQ((*bite)["effects"][0]["playing"], true);
  int eaten = 0;
  for (const Json& p : end["audio"]["played"])
    if (p["source"] == "/numbered_sounds/sound_10") {
      ++eaten;
      EXPECT_EQ(p["clip"], "eating");
    }
  EXPECT_EQ(eaten, 1);
  EXPECT_EQ(pathOf(end, "apple"), "/kitchen/table/table_spots/spot0/apple");
}

}  // namespace
}  // namespace playhouse::test
