// Keep the house: a room played in one engine and opened again in a second one on the same
// settings file, with the switch on and off, with content changed since the save and with
// damaged saves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

#include "characters/character_manager.h"
#include "game/game.h"
#include "house/house.h"
#include "platform/core/core.h"
#include "platform/core/loader.h"
#include "platform/host/runtime.h"
#include "platform/input/input.h"
#include "platform/render/render.h"
#include "platform/store/store.h"
#include "platform/ui/ui.h"
#include "play/play.h"
#include "scenes/on_off_item_controll.h"
#include "support/scratch_dir.h"

namespace playhouse::test {
namespace {

using namespace ph;
using Json = nlohmann::json;

constexpr float kDt = 1.0f / 60.0f;
const std::string kFixture = PH_TEST_DIR "/house/fixtures/kept_room.json";
const std::string kKey = "house_kept_room";

class KeepHouseTest : public ::testing::Test {
 protected:
  ~KeepHouseTest() override { rt_.reset(); }

  // A fresh engine on the one settings file, the room open past its first frame.
  void open(const std::string& scene = kFixture) {
    rt_.reset();
    RuntimeOptions o;
    o.contentDir = PH_CONTENT_DIR;
    o.prefsFile = prefs_;
    rt_ = std::make_unique<Runtime>(o, registerGameClasses);
    log::clearCapture();
    ASSERT_EQ(rt_->start(scene), "");
    frames(2);
  }
  Engine& engine() { return rt_->engine(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine().frame(kDt);
  }
  static glm::vec2 screen(glm::vec2 world) {
    const glm::vec3 s = Camera::main()->worldToScreen({world.x, world.y, 0.0f});
    return {s.x, s.y};
  }
  // A finger carries whatever is under `from` to `to` and lets go; every move settles.
  void drag(glm::vec2 from, glm::vec2 to) {
    Input::current()->fingerDown(0, screen(from).x, screen(from).y);
    frames(1);
    for (int i = 1; i <= 8; ++i) {
      const glm::vec2 p = screen(from + (to - from) * (float(i) / 8.0f));
      Input::current()->fingerMove(0, p.x, p.y);
      frames(1);
    }
    Input::current()->fingerUp(0);
    frames(60);
  }
  void tap(glm::vec2 world) {
    Input::current()->fingerDown(0, screen(world).x, screen(world).y);
    frames(1);
    Input::current()->fingerUp(0);
    frames(30);  // a play object tapped is let go again after the dragger's short wait
  }
  static SceneObject& at(const std::string& path) {
    SceneObject* o = findByPath(path);
    if (!o) ADD_FAILURE() << path << " is not in the room";
    return *o;
  }
  static std::string parentOf(const std::string& name) {
    for (Interactable* it : Engine::get().findAll<Interactable>())
      if (it->object().name() == name) return objectPath(*it->object().parentObject());
    return "(none)";
  }
  static bool glowOn() { return at("/room/lamp/lamp_glow").activeSelf(); }

  // The plate goes to the shelf (and is tapped there), the cup onto the tray, the tray with the cup onto the table's
  // free point, and the lamp is switched off.
  void play() {
    drag({-4.8f, -0.6f}, {4.7f, 1.4f});
    tap({4.8f, 1.4f});  // the tap scripts see a press on a play object too; it is not theirs to keep
    drag({-2.0f, -3.0f}, {0.0f, -2.6f});
    drag({0.7f, -3.0f}, {-4.8f, -0.6f});
    tap({6.0f, -1.0f});
  }
  struct Seen {
    std::string plate, tray, cup;
    glm::vec3 platePos, trayPos, cupPos;
    std::vector<int> cupOrders;
  };
  static Seen seen() {
    Seen s{parentOf("plate_a"), parentOf("tray"), parentOf("cup"), {}, {}, {}, {}};
    for (Interactable* it : Engine::get().findAll<Interactable>()) {
      const std::string& n = it->object().name();
      if (n == "plate_a") s.platePos = it->transform().position();
      if (n == "tray") s.trayPos = it->transform().position();
      if (n == "cup") {
        s.cupPos = it->transform().position();
        for (Sprite* sp : it->spriteSet()) s.cupOrders.push_back(sp->sortingOrder);
      }
    }
    return s;
  }
  static void expectNear(glm::vec3 a, glm::vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
  }
  static void expectAtStart() {
    EXPECT_EQ(parentOf("plate_a"), "/room/table/table_top/p0");
    EXPECT_EQ(parentOf("tray"), "/room");
    EXPECT_EQ(parentOf("cup"), "/room");
    EXPECT_TRUE(glowOn());
  }
  static bool warned(const std::string& text) {
    for (const auto& l : log::captured())
      if (l.level == log::Level::Warning && l.text.find(text) != std::string::npos) return true;
    return false;
  }
  static bool anyError() {
    for (const auto& l : log::captured())
      if (l.level == log::Level::Error) return true;
    return false;
  }
  // Saves a room played with the switch on, leaving it by `leave`; the save's JSON.
  Json playAndSave(const std::function<void()>& leave) {
    open();
    HouseKeeper::setSwitchedOn(true);
    play();
    leave();
    return Json::parse(Store::current()->getString(kKey, "{}"));
  }

  ph::test::ScratchDir dir_;
  std::string prefs_ = dir_.file("settings.db");
  std::unique_ptr<Runtime> rt_;
};

TEST_F(KeepHouseTest, TheRoomOpensAsItWasLeftWhenTheSwitchIsOn) {
  // Leaving the room and the app going to the background both save it.
  const std::vector<std::pair<const char*, std::function<void(Engine&)>>> leaves = {
      {"room left", [](Engine& e) {
         ASSERT_TRUE(e.loadScene(0));
         e.frame(kDt);
       }},
      {"background", [](Engine& e) { e.setAppPaused(true); }},
  };
  for (const auto& [what, leave] : leaves) {
    SCOPED_TRACE(what);
    open();
    HouseKeeper::setSwitchedOn(true);
    play();
    const Seen before = seen();
    ASSERT_EQ(before.plate, "/room/shelf/shelf_top/p1");
    ASSERT_EQ(before.cup, "/room/table/table_top/p0/tray/tray_top/spot");
    ASSERT_EQ(before.tray, "/room/table/table_top/p0");
    ASSERT_FALSE(glowOn());
    leave(engine());

    open();
    const Seen after = seen();
    EXPECT_EQ(after.plate, before.plate);
    EXPECT_EQ(after.tray, before.tray);
    EXPECT_EQ(after.cup, before.cup);
    expectNear(after.platePos, before.platePos);
    expectNear(after.trayPos, before.trayPos);
    expectNear(after.cupPos, before.cupPos);
    EXPECT_EQ(after.cupOrders, before.cupOrders);
    EXPECT_FALSE(glowOn());
    EXPECT_TRUE(log::contains("House: kept_room opens as it was left"));
    // The lamp's kept state drives the next tap: it lights again, and the plate can be picked up.
    tap({6.0f, -1.0f});
    EXPECT_TRUE(glowOn());
    drag(glm::vec2(after.platePos), {4.7f, 1.4f});
    EXPECT_EQ(parentOf("plate_a"), "/room/shelf/shelf_top/p1");
    Store::current()->deleteKey(kKey);
  }
}

TEST_F(KeepHouseTest, WhatIsOnTheFingerOpensWhereItStarted) {
  open();
  HouseKeeper::setSwitchedOn(true);
  drag({-4.8f, -0.6f}, {4.7f, 1.4f});
  drag({-2.0f, -3.0f}, {0.0f, -2.6f});
  // The tray, carrying the cup, is on the finger when the app goes to the background.
  Input::current()->fingerDown(0, screen({0.7f, -3.0f}).x, screen({0.7f, -3.0f}).y);
  frames(1);
  Input::current()->fingerMove(0, screen({2.0f, 0.0f}).x, screen({2.0f, 0.0f}).y);
  frames(1);
  ASSERT_EQ(ItemMover::selectedItem->name(), "tray");
  engine().setAppPaused(true);

  open();
  EXPECT_EQ(parentOf("plate_a"), "/room/shelf/shelf_top/p1");
  EXPECT_EQ(parentOf("tray"), "/room");
  EXPECT_EQ(parentOf("cup"), "/room");
  for (Interactable* it : engine().findAll<Interactable>())
    for (Sprite* s : it->spriteSet()) EXPECT_EQ(s->sortingLayer, "Default") << it->object().name();
}

TEST_F(KeepHouseTest, ACharacterOutOfTheDrawerAndAHandHoldingAPlateAreKept) {
  // The shipped living room, kept.
  Json scene;
  std::ifstream(PH_CONTENT_DIR "/scenes/living_room.json") >> scene;
  scene["objects"].push_back({{"name", "keeper"}, {"components", Json::array({{{"type", "KeepTheHouse"}}})}});
  const std::string room = dir_.file("living_room.json");
  std::ofstream(room) << scene.dump();
  auto mia = [] {
    for (CharacterManager* c : Engine::get().findAll<CharacterManager>())
      if (c->object().name() == "mia") return c;
    return static_cast<CharacterManager*>(nullptr);
  };
  open(room);
  HouseKeeper::setSwitchedOn(true);
  CharacterManager* m = mia();
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(m->isInCharacterBar);
  // Out of the drawer onto the floor, in another dress and other shoes, as a drop leaves her.
  m->isInCharacterBar = false;
  m->transform().setParent(&at("/room").transform(), false);
  m->transform().setLocalPosition({-6, -3, 0});
  m->ChangeMyDressTo(2);
  m->currentDressNumber = 2;
  m->ChangeMyShoesTo(1);
  m->currentShoesNumber = 1;
  // And the plate goes into the figure's hand.
  for (Interactable* it : engine().findAll<Interactable>())
    if (it->object().name() == "plate") {
      it->transform().setParent(&at("/room/figure/arm_right/PlacingObjectForRightHand/hand_point").transform(), false);
      it->transform().setLocalPosition({0, 0, 0});
      it->ChildOfPAO = true;
    }
  frames(1);
  ASSERT_EQ(at("/room/figure").getComponent<AnimationPlayer>()->currentState(), "Ideal Position");
  engine().setAppPaused(true);

  open(room);
  m = mia();
  ASSERT_NE(m, nullptr);
  EXPECT_FALSE(m->isInCharacterBar);
  EXPECT_EQ(objectPath(*m->object().parentObject()), "/room");
  EXPECT_NEAR(m->transform().localPosition().x, -6.0f, 1e-4f);
  EXPECT_EQ(m->currentDressNumber, 2);
  EXPECT_EQ(m->currentShoesNumber, 1);
  for (std::size_t i = 0; i < m->arrayOfDress.size(); ++i)
    EXPECT_EQ(m->arrayOfDress[i]->activeSelf(), i == 2) << "dress " << i;
  EXPECT_TRUE(log::contains("opens as it was left"));
  // The figure in the room holds the plate again, in its holding pose.
  SceneObject& figure = at("/room/figure");
  EXPECT_EQ(figure.getComponent<AnimationPlayer>()->currentState(), "HoldItem");
  EXPECT_EQ(parentOf("plate"), "/room/figure/arm_right/PlacingObjectForRightHand/hand_point");
}

TEST_F(KeepHouseTest, EveryShippedRoomOpensFromASaveOfItself) {
  Json list;
  std::ifstream(PH_CONTENT_DIR "/scenes.json") >> list;
  int kept = 0;
  for (const Json& name : list["scenes"]) {
    const std::string room = name.get<std::string>();
    if (!std::filesystem::exists(PH_CONTENT_DIR "/scenes/" + room + ".json")) continue;
    SCOPED_TRACE(room);
    open(room);
    if (engine().findAll<KeepTheHouse>().empty()) continue;
    kept++;
    HouseKeeper::setSwitchedOn(true);
    frames(60);
    engine().setAppPaused(true);
    open(room);
    EXPECT_TRUE(log::contains("House: " + room + " opens as it was left"));
    EXPECT_FALSE(warned("does not fit"));
    EXPECT_FALSE(anyError());
    Store::current()->deleteAll();
  }
  EXPECT_GE(kept, 8);  // every play room carries the level menu, and with it its keeper
}

TEST_F(KeepHouseTest, WithTheSwitchOffNothingIsKept) {
  open();
  EXPECT_FALSE(HouseKeeper::switchedOn());
  play();
  engine().setAppPaused(true);
  EXPECT_FALSE(Store::current()->hasKey(kKey));
  open();
  expectAtStart();

  // Switching off forgets what was kept, so the next visit starts fresh.
  HouseKeeper::setSwitchedOn(true);
  play();
  engine().setAppPaused(true);
  ASSERT_TRUE(Store::current()->hasKey(kKey));
  HouseKeeper::setSwitchedOn(false);
  EXPECT_FALSE(Store::current()->hasKey(kKey));
  EXPECT_EQ(Store::current()->getString(HouseKeeper::kSwitchKey), "off");
}

TEST_F(KeepHouseTest, ARoomWhoseContentChangedSinceTheSaveOpensAsItStarts) {
  struct Case {
    const char* what;
    const char* warning;  // names what no longer fits
    std::function<void(Json&)> edit;
  };
  auto childNamed = [](Json& list, const std::string& name) -> Json& {
    for (Json& o : list)
      if (o.value("name", "") == name) return o;
    throw std::runtime_error(name);
  };
  const std::vector<Case> cases = {
      {"a play object gone", "plate_b",
       [&](Json& s) {
         Json& p1 = childNamed(childNamed(childNamed(childNamed(s["objects"], "room")["children"], "table")["children"],
                                          "table_top")["children"],
                               "p1");
         p1.erase("children");
       }},
      {"a saved parent renamed", "p1",
       [&](Json& s) {
         Json& shelfTop = childNamed(childNamed(childNamed(s["objects"], "room")["children"], "shelf")["children"], "shelf_top");
         childNamed(shelfTop["children"], "p1")["name"] = "p9";
         shelfTop["components"][1]["arrayOfPoints"][1] = "./p9";
       }},
      {"a changed object's child gone", "lamp",
       [&](Json& s) { childNamed(childNamed(s["objects"], "room")["children"], "lamp").erase("children"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    playAndSave([this] { engine().setAppPaused(true); });
    Json scene;
    std::ifstream(kFixture) >> scene;
    c.edit(scene);
    const std::string changed = dir_.file("kept_room.json");
    std::ofstream(changed) << scene.dump(1);
    open(changed);
    EXPECT_TRUE(warned("House: the saved kept_room does not fit the room")) << c.what;
    EXPECT_TRUE(warned(c.warning));
    EXPECT_FALSE(anyError());
    // Nothing of the save was applied: not even the objects that are still there.
    EXPECT_EQ(parentOf("tray"), "/room");
    EXPECT_EQ(parentOf("cup"), "/room");
    EXPECT_EQ(parentOf("plate_a"), "/room/table/table_top/p0");
  }
}

TEST_F(KeepHouseTest, ADamagedSaveIsIgnoredWithAWarning) {
  const Json good = playAndSave([this] { engine().setAppPaused(true); });
  ASSERT_TRUE(good.is_object());
  auto objectNamed = [](Json& save, const std::string& tail) -> Json& {
    for (Json& o : save["objects"])
      if (o["path"].get<std::string>().ends_with(tail)) return o;
    throw std::runtime_error(tail);
  };
  struct Case {
    const char* what;
    std::function<std::string()> text;
  };
  auto edited = [&](std::function<void(Json&)> edit) {
    return [good, edit] {
      Json s = good;
      edit(s);
      return s.dump();
    };
  };
  const std::vector<Case> cases = {
      {"cut short", [&] { return good.dump().substr(0, good.dump().size() / 2); }},
      {"not an object", [] { return std::string("[1, 2, 3]"); }},
      {"another format", edited([](Json& s) { s["format"] = 99; })},
      {"another room", edited([](Json& s) { s["room"] = "bedroom"; })},
      {"a position beyond a float", edited([&](Json& s) { objectNamed(s, "/cup")["looks"][0]["position"][0] = 1e39; })},
      {"a position of text", edited([&](Json& s) { objectNamed(s, "/cup")["looks"][0]["position"] = "here"; })},
      {"a tray inside the cup it carries",
       edited([&](Json& s) { objectNamed(s, "/tray")["parent"] = {{"of", "/room/cup"}, {"at", ""}}; })},
      {"an object saved twice", edited([&](Json& s) { s["objects"].push_back(objectNamed(s, "/cup")); })},
      {"a sprite field of the wrong kind",
       edited([&](Json& s) { objectNamed(s, "/cup")["looks"][0]["sprite"]["sortingOrder"] = "high"; })},
      {"a tap script's slots cut", edited([](Json& s) {
         for (Json& b : s["behaviours"]) b["state"]["fields"]["click_values"] = Json::array({2});
       })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open();
    ASSERT_TRUE(Store::current()->setString(kKey, c.text()));
    open();
    EXPECT_TRUE(warned("House: the saved kept_room does not fit the room"));
    EXPECT_FALSE(anyError());
    expectAtStart();
  }
  // The good save still opens: the cases above did not spoil the file.
  open();
  ASSERT_TRUE(Store::current()->setString(kKey, good.dump()));
  open();
  EXPECT_EQ(parentOf("cup"), "/room/table/table_top/p0/tray/tray_top/spot");
}

TEST_F(KeepHouseTest, TheSwitchAndTheBroomWorkFromTheirButtons) {
  open();
  auto press = [this](float x, float y) {  // screen pixels of the 1920x1080 reference screen
    Input::current()->fingerDown(0, x, y);
    frames(1);
    Input::current()->fingerUp(0);
    frames(2);
  };
  Image* icon = at("/level_menu/keep_switch/icon").getComponent<Image>();
  EXPECT_EQ(icon->picture.emoji, "💤");
  press(530, 950);
  EXPECT_TRUE(HouseKeeper::switchedOn());
  EXPECT_EQ(icon->picture.emoji, "🏡");
  play();
  press(330, 950);
  frames(90);
  EXPECT_EQ(parentOf("plate_a"), "/room/table/table_top/p0");
  EXPECT_EQ(parentOf("tray"), "/room");
  EXPECT_EQ(parentOf("cup"), "/room");
  EXPECT_FALSE(glowOn());  // the lamp is furniture: tidying up leaves it as it is
  press(530, 950);
  EXPECT_FALSE(HouseKeeper::switchedOn());
  EXPECT_EQ(Store::current()->getString(HouseKeeper::kSwitchKey), "off");
  EXPECT_EQ(icon->picture.emoji, "💤");
}

}  // namespace
}  // namespace playhouse::test
