// The kitchen: its tap script's cupboards, oven and hob on a small fixture scene driven through
// the input model, and a headless walk of the shipped kitchen.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/codec.h"
#include "platform/host/headless.h"
#include "scenes/scene_file_fixture.h"
#include "support/scratch_dir.h"

namespace playhouse::test {
namespace {

using namespace ph;

class KitchenDevices : public SceneFileFixture {
 protected:
  void open(const std::string& scene = std::string(PH_TEST_DIR) + "/scenes/fixtures/kitchen_devices.json") {
    SceneFileFixture::open(scene);
    script_ = engine().find("/tap_script")->getComponent<Tap_object_kitchen>();
  }
  // Taps `path`'s collider at its centre; returns the numbered sounds started.
  std::vector<int> tap(const std::string& path) {
    const std::size_t from = playCount();
    press(at(path).getComponent<Collider>()->bounds().center);
    release();
    return numberedSince(from);
  }
  void drag(glm::vec2 from, glm::vec2 to) {
    carry(from, to);
    seconds(1.0f);
  }
  bool cupTouchable() { return at("/room/cupboard/spot0/cup").getComponent<Collider>()->enabled(); }
  bool playing(const std::string& path) { return at(path).getComponent<ParticleEffect>()->isPlaying(); }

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

  SceneObject* lid = engine().find("/room/lid");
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
  SceneObject* moved = engine().find("/room/pressure_cooker");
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
  walk(engine().find("/kitchen")->transform());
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
    const std::size_t from = playCount();
    press(c);
    release();
    EXPECT_EQ(clipsSince(from), step.clips) << step.path;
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
