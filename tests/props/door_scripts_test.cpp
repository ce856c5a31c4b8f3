// Exit doors: the door pictures, the button shown while open, and leaving behind the splash.
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "platform/core/codec.h"
#include "platform/host/headless.h"
#include "splash_fixture.h"
#include "support/scratch_dir.h"

namespace playhouse::test {
namespace {

// The door is placed in world units and tapped with tap(); the button is placed in screen pixels
// and pressed with tapScreen(). The two must not be mixed.
constexpr glm::vec2 kDoor{4.0f, 0.0f};
constexpr glm::vec2 kButtonPx{1700.0f, 200.0f};

class ExitDoorTest : public SplashFixture {
 protected:
  ExitDoorTest() {
    // The scope stays open to the end of the constructor, so the door's pictures, button, scene
    // name and sounds are all set inside it.
    Engine::LoadScope scope;
    SceneObject& d = engine().createObject("exit_door", &room_->transform());
    d.transform().setPosition({kDoor.x, kDoor.y, 0.0f});
    SceneObject& shut = engine().createObject("door_closed", &d.transform());
    // Both pictures have the same size, place and sorting order, so the door relies on one of them
    // being switched off at a time.
    addSprite(shut, 5).picture = Picture::ofShape(ShapeKind::Rect, {1.6f, 3.0f}, {0.6f, 0.4f, 0.2f, 1.0f});
    SceneObject& open = engine().createObject("door_open", &d.transform());
    addSprite(open, 5).picture = Picture::ofShape(ShapeKind::Rect, {1.6f, 3.0f}, {0.2f, 0.15f, 0.1f, 1.0f});
    Button& next = button("next", kButtonPx);
    DoorScripts& door = d.addComponent<DoorScripts>();
    door.openDoor = &open;
    door.closeDoor = &shut;
    door.nextButton = &next;
    door.nextSceneName = "sound_test";
    door.openingSound = "door_open";
    door.closingSound = "door_close";
    door_ = &door;
    // The click gets a name of its own so that the tests can count button presses in the record of
    // played clips.
    sounds_->buttonClick = "click";
  }

  void ready() { seconds(1.2f); }  // the splash has uncovered the scene
  // Both pictures must agree. If both were shown or both hidden this would be false too, so a
  // false result alone does not prove that the shut picture is visible.
  bool isOpen() const { return door_->openDoor->activeSelf() && !door_->closeDoor->activeSelf(); }
  bool buttonShown() const { return door_->nextButton->object().activeSelf(); }

  DoorScripts* door_ = nullptr;
};

TEST_F(ExitDoorTest, StartsShutWithItsSoundAndATapOpensItAndShowsTheButton) {
  frames(1);
  // The door plays its closing sound once on starting, so later counts of that sound are one
  // higher than the number of taps that shut it.
  EXPECT_EQ(countPlayed("door_close"), 1);
  EXPECT_FALSE(isOpen());
  EXPECT_FALSE(buttonShown());
  ready();
  tap(kDoor);
  EXPECT_TRUE(isOpen());
  EXPECT_TRUE(buttonShown());
  EXPECT_EQ(countPlayed("door_open"), 1);
  // The picture is 3 units high, so 1.2 above the centre is still within its half height of 1.5:
  // the whole door takes taps, not just its middle.
  tap(kDoor + glm::vec2(0.0f, 1.2f));
  EXPECT_FALSE(isOpen());
  EXPECT_FALSE(buttonShown());
  EXPECT_EQ(countPlayed("door_close"), 2);
  // The door covers x from 3.2 to 4.8, so this tap misses it and must not open it.
  tap({-3.0f, 0.0f});  // beside the door
  EXPECT_FALSE(isOpen());
}

TEST_F(ExitDoorTest, TwoQuickTapsOpenAndShutItAgain) {
  ready();
  tap(kDoor);
  // No time is left between the taps. Unlike the cell gate, the door has no move during which it
  // refuses a tap, so both count.
  tap(kDoor);
  EXPECT_FALSE(isOpen());
  EXPECT_FALSE(buttonShown());
  EXPECT_EQ(countPlayed("door_open"), 1);
  EXPECT_EQ(countPlayed("door_close"), 2);
}

TEST_F(ExitDoorTest, TheButtonClosesTheSplashAtOnceAndLoadsTheSceneTwoSecondsLater) {
  ready();
  tap(kDoor);
  tapScreen(kButtonPx);
  EXPECT_EQ(countPlayed("click"), 1);
  // The splash is already closing right after the press; the two seconds are counted for the scene
  // change alone.
  EXPECT_EQ(splashState(), "splash_close");
  EXPECT_TRUE(door_->leaving());
  tapScreen(kButtonPx);  // a second press is ignored
  tap(kDoor);            // and so is the door while the scene is left
  // The count still at 1 shows that the second press did nothing, and the door still open shows
  // that its tap was refused.
  EXPECT_EQ(countPlayed("click"), 1);
  EXPECT_TRUE(isOpen());
  seconds(1.8f);
  // The fixture's own scene has an empty name, so this says that no scene has been loaded yet,
  // although the splash covers the view by now. The next 0.2 seconds complete the wait.
  EXPECT_EQ(engine().currentScene().name, "");
  EXPECT_TRUE(splashCovers());
  seconds(0.2f);
  EXPECT_EQ(engine().currentScene().name, "sound_test");
}

TEST_F(ExitDoorTest, ADoorToASceneTheGameLacksSaysSoAndTheSceneStaysPlayable) {
  door_->nextSceneName = "attic";
  Interactable& ball = item("ball", {-3.0f, 0.0f});
  ready();
  tap(kDoor);
  tapScreen(kButtonPx);
  EXPECT_TRUE(logHas("\"attic\" is not in the build list", "error"));
  // The missing scene is noticed at the press itself: the door does not enter its leaving state
  // and the splash does not close.
  EXPECT_FALSE(door_->leaving());
  EXPECT_EQ(splashState(), "splash_open");
  // The wait is longer than the two seconds of a normal exit, so a scene change that was started
  // by mistake would show up here.
  seconds(2.5f);
  EXPECT_FALSE(splashCovers());
  // Picking the ball and then shutting the door show that neither the dragger nor the door was
  // left locked by the failed exit.
  EXPECT_TRUE(picks(glm::vec2(ball.transform().position())));
  tap(kDoor);
  EXPECT_FALSE(isOpen());
}

TEST_F(ExitDoorTest, TapsAreIgnoredWhileAPanelHoldsTheTouch) {
  // The splash has to be gone first, so that the panel flag and not the splash is what refuses the
  // tap.
  ready();
  GameManager::Instance().ForUI = true;
  tap(kDoor);
  EXPECT_FALSE(isOpen());
}

TEST_F(ExitDoorTest, ButtonClicksReachNoDoorThatIsGone) {
  ready();
  // The door is opened first so that its button is shown when the door is destroyed.
  tap(kDoor);
  engine().destroy(door_->object());
  frames(1);
  // The button is fetched from the engine because door_ points to a destroyed door by now and must
  // not be followed.
  Button& next = *engine().findAll<Button>().front();
  next.click();  // a door that is gone hears nothing
  // The click sound comes from the door's reaction to its button, so a silent record shows that
  // this reaction went away with the door.
  EXPECT_EQ(countPlayed("click"), 0);
}

// A content folder of two rooms, one without its scene file, for the checker's rules.
class SceneReachTest : public ExitDoorTest {
 protected:
  // The content folder in use is remembered before it is replaced. The setting is global, so the
  // destructor has to put it back for the tests that follow.
  SceneReachTest() : previous_(ph::contentDir()) {
    // Each stream is a temporary that closes at the end of its statement, so the file is complete
    // before the folder is put to use.
    std::ofstream(content_.file("scenes.json")) << R"({"scenes": ["hall", "attic"]})";
    std::filesystem::create_directories(content_.path / "scenes");
    // This gives the three cases the rules tell apart: "hall" is listed and has a file, "attic" is
    // listed without one, and any other name is not listed at all.
    std::ofstream(content_.file("scenes/hall.json")) << R"({"name": "hall", "objects": []})";
    ph::setContentDir(content_.path.string());
  }
  // The old folder is set again before the members are destroyed, so the setting does not point to
  // the scratch folder after that is gone.
  ~SceneReachTest() override { ph::setContentDir(previous_); }

  // The checks come from the component's class description and append their messages to the list;
  // an empty list means no complaint. As a template it serves doors and lifts alike.
  template <class C>
  static std::vector<std::string> problems(const C& c) {
    std::vector<std::string> out;
    c.classInfo().validateAll(c, out);
    return out;
  }

  ph::test::ScratchDir content_;
  std::string previous_;
};

TEST_F(SceneReachTest, TheCheckerNamesDoorsAndRidesToScenesTheContentLacks) {
  struct Case {
    const char* scene;
    const char* problem;  // "" for none
  };
  for (const Case& c :
       {Case{"hall", ""}, Case{"attic", "has no scene file yet"}, Case{"cellar", "not in the build list"}}) {
    SCOPED_TRACE(c.scene);
    door_->nextSceneName = c.scene;
    const auto found = problems(*door_);
    if (*c.problem == 0) {
      EXPECT_TRUE(found.empty()) << found.front();
    } else {
      // This has to stop the test on a wrong count, since the next lines read the first message.
      ASSERT_EQ(found.size(), 1u);
      // The message is checked in two parts, the field with the scene's name and the reason, so
      // the wording between them may change freely.
      EXPECT_NE(found[0].find(std::string("nextSceneName: scene \"") + c.scene + "\""), std::string::npos) << found[0];
      EXPECT_NE(found[0].find(c.problem), std::string::npos) << found[0];
    }
  }

  Engine::LoadScope scope;
  SceneObject& lift = engine().createObject("lift");
  lift.addComponent<BoxCollider>();
  lift.addComponent<AnimationPlayer>();
  ElevatorHandling& e = lift.addComponent<ElevatorHandling>();
  EXPECT_TRUE(problems(e).empty()) << "-1: the cabin arrives in its own scene";
  // The lift names its scenes by their place in the build list, counted from 0: 1 is "attic",
  // which has no file, and 2 is past the end of the two entries. That one has no name, so the
  // message gives the number.
  e.SceneToLoadUp = 1;
  e.SceneToLoadDown = 2;
  const auto found = problems(e);
  // One message is expected for each field, the upward one first; the checks below depend on that
  // order.
  ASSERT_EQ(found.size(), 2u);
  EXPECT_NE(found[0].find("SceneToLoadUp: scene \"attic\" has no scene file yet"), std::string::npos) << found[0];
  EXPECT_NE(found[1].find("SceneToLoadDown: scene 2 is not in the build list"), std::string::npos) << found[1];
}

// The shipped rooms played headless from fixtures/walk_through_house.txt: through the living
// room's exit door to the lift lobby, a ride up and down with the teddy and the boy in the cabin,
// on to the cell block where the boy is locked in a cell and let out, and through its exit door on
// to the bathroom.
class WalkThroughTheHouse : public ::testing::Test {
 protected:
  // The script is played once for the whole suite, and the tests read nothing but the files it
  // left. They can therefore run in any order, and a new check needs a dump that the script
  // writes.
  static void SetUpTestSuite() {
    scratch_ = new ph::test::ScratchDir();
    RunOptions o;
    o.runtime.contentDir = PH_CONTENT_DIR;
    o.runtime.prefsFile = scratch_->file("prefs.db");
    o.scene = "living_room";
    o.script = std::string(PH_TEST_DIR) + "/props/fixtures/walk_through_house.txt";
    // This is the state at the end of the run, read back as dump("final"). It goes into the same
    // folder as the dumps and pictures taken on the way.
    o.dump = scratch_->file("final.json");
    o.shots = scratch_->path.string();
    // The result is kept and not judged here; each test asserts that it is 0 before it opens a
    // dump.
    status_ = runHeadless(o, registerGame);
  }
  static void TearDownTestSuite() {
    delete scratch_;
    scratch_ = nullptr;
  }

  // A missing dump is reported as a failure under its name, and an empty object is handed back in
  // place of parsing a bad stream.
  static Json dump(const std::string& name) {
    std::ifstream in(scratch_->file(name + ".json"));
    EXPECT_TRUE(in.good()) << name;
    return in.good() ? Json::parse(in) : Json::object();
  }
  // The result points into the dump that was passed in, so the caller must keep that dump in a
  // variable for as long as the pointer is used. It is null when no object has the path.
  static const Json* object(const Json& d, const std::string& path) {
    for (const Json& o : d["objects"])
      if (o["path"] == path) return &o;
    return nullptr;
  }
  // An object without an animation entry gives an empty text, so a comparison with a state name
  // fails as a normal check.
  static std::string state(const Json& d, const std::string& path) {
    for (const Json& p : d["animation"])
      if (p["path"] == path) return p["state"];
    return "";
  }
  static std::string liftState(const Json& d) {
    const Json* lift = object(d, "/room/lift");
    return lift ? (*lift)["components"]["ElevatorHandling"]["currentState"].get<std::string>() : "";
  }

  static ph::test::ScratchDir* scratch_;
  static int status_;
};
ph::test::ScratchDir* WalkThroughTheHouse::scratch_ = nullptr;
// The value is not 0 until a run has finished, so a run that did not take place cannot pass for a
// good one.
int WalkThroughTheHouse::status_ = -1;

TEST_F(WalkThroughTheHouse, TheLivingRoomsDoorLeadsBehindTheSplashToTheLiftLobby) {
  ASSERT_EQ(status_, 0);
  const Json open = dump("living_door_open");
  EXPECT_EQ((*object(open, "/exit_door_ui/next_button"))["activeSelf"], true);
  const Json leaving = dump("leaving_living_room");
  // At this moment the old scene is still loaded while the splash closes over it, which shows that
  // the change happens behind the splash.
  EXPECT_EQ(leaving["scene"]["name"], "living_room");
  EXPECT_EQ(state(leaving, "/scene_splash"), "splash_close");
  EXPECT_EQ((*object(leaving, "/exit_door"))["components"]["DoorScripts"]["stop"], true);
  const Json inLift = dump("teddy_in_lift");
  EXPECT_EQ(inLift["scene"]["name"], "lift_lobby");
  // A path names all the parents, so finding the teddy under this one shows both that it came
  // along and that it sits on that point of the cabin floor.
  EXPECT_NE(object(inLift, "/room/lift/cabin_floor/point1/teddy"), nullptr);
  // The pictures are checked for being there, not for what they show.
  for (const char* shot : {"curtain_dropping.png", "leaving_living_room.png", "curtain_rising.png", "riding_up.png",
                           "leaving_lobby.png", "leaving_cells.png"})
    EXPECT_TRUE(std::filesystem::exists(scratch_->path / shot)) << shot;
}

TEST_F(WalkThroughTheHouse, TheTeddyAndTheBoyRideUpAndDownInTheShutCabin) {
  ASSERT_EQ(status_, 0);
  const char* teddy = "/room/lift/cabin_floor/point1/teddy";
  const char* boy = "/room/lift/cabin_stand/point0/boy";
  struct Step {
    const char* dump;
    const char* lift;
    const char* splash;
    bool cabinFree;
    bool inputLocked;
    int level;
  };
  // The steps follow the ride in time. The level changes while the cabin is still moving, 1 on the
  // way up and 0 on the way down, and the passengers stay locked until the doors are open again.
  for (const Step& s : {Step{"doors_shut", "close", "splash_open", false, false, 0},
                        Step{"riding_up", "close", "splash_close", false, true, 1},
                        Step{"arrived_up", "open", "splash_open", true, true, 1},
                        Step{"riding_down", "close", "splash_close", false, true, 0},
                        Step{"arrived_down", "open", "splash_open", true, false, 0}}) {
    SCOPED_TRACE(s.dump);
    const Json d = dump(s.dump);
    const Json* t = object(d, teddy);
    // The pointer is followed on the next line, so a lost passenger must end the test here.
    ASSERT_NE(t, nullptr) << "the teddy stays in the cabin";
    EXPECT_EQ((*t)["components"]["Interactable"]["isAllowToDrag"], s.cabinFree);
    const Json* b = object(d, boy);
    ASSERT_NE(b, nullptr) << "the boy stays in the cabin";
    EXPECT_EQ((*b)["components"]["CharacterManager"]["isAllowToDrag"], s.cabinFree);
    EXPECT_NEAR((*b)["position"][1].get<float>(), -1.82f, 1e-3) << "he stands on the cabin's floor";
    EXPECT_EQ(liftState(d), s.lift);
    EXPECT_EQ(state(d, "/scene_splash"), s.splash);
    EXPECT_EQ(d["statics"]["GameManager.ForUI"], s.inputLocked);
    EXPECT_EQ(d["statics"]["GameManager.SelectedLevel"], s.level);
  }
}

TEST_F(WalkThroughTheHouse, TheBoyIsLockedInACellAndLetOutAndTheCellBlocksDoorLeadsOn) {
  ASSERT_EQ(status_, 0);
  const Json locked = dump("boy_locked");
  EXPECT_EQ(locked["scene"]["name"], "cell_block");
  // The longer path holds the cell and its standing point, so it tells where the boy is as well as
  // that he exists.
  const Json* boy = object(locked, "/room/cell2/cell_stand/point0/boy");
  ASSERT_NE(boy, nullptr);
  EXPECT_EQ((*boy)["components"]["CharacterManager"]["isAllowToDrag"], false);
  EXPECT_NEAR((*boy)["position"][1].get<float>(), -1.9f, 1e-3) << "he stands on the cell's floor";
  EXPECT_EQ((*object(locked, "/room/cell2/red_light"))["activeSelf"], true);
  // The gate's place is compared in the frame of its rail, the same local x that the door moves,
  // so the cell's own position in the room does not matter.
  EXPECT_NEAR((*object(locked, "/room/cell2/gate_rail/gate"))["localPosition"][0].get<float>(), CellDoorHandler::kShutX,
              1e-3);

  const Json stays = dump("boy_stays");
  EXPECT_NE(object(stays, "/room/cell2/cell_stand/point0/boy"), nullptr)
      << "the press opened the gate, it did not pick him";
  const Json free = dump("boy_free");
  // Once let out, the boy hangs directly under the room and no longer under a point of the cell.
  EXPECT_NE(object(free, "/room/boy"), nullptr);
  EXPECT_EQ((*object(free, "/room/cell2/green_light"))["activeSelf"], true);

  const Json home = dump("final");
  EXPECT_EQ(home["scene"]["name"], "bathroom");
  EXPECT_EQ(state(home, "/scene_splash"), "splash_open");
  // The log is read from the last dump, and each error line found in it is shown with its text.
  for (const Json& line : home["log"]) EXPECT_NE(line["level"], "error") << line["text"];
}

// Every play room of the build list that has a scene file holds one exit door and the splash, and
// following the doors from the living room visits each room once and comes back.
TEST(HouseDoors, TheExitDoorsLeadThroughEveryRoomAndBackToTheLivingRoom) {
  const std::string dir = std::string(PH_CONTENT_DIR);
  std::ifstream listFile(dir + "/scenes.json");
  ASSERT_TRUE(listFile.good());
  std::map<std::string, std::string> next;  // play room -> where its door leads
  const Json list = Json::parse(listFile);
  for (const Json& name : list["scenes"]) {
    std::ifstream in(dir + "/scenes/" + name.get<std::string>() + ".json");
    // The build list may name scenes that have no file yet; these are passed over and do not count
    // as rooms.
    if (!in.good()) continue;
    const Json scene = Json::parse(in);
    int hubs = 0, splashes = 0;
    std::vector<std::string> doors;
    // Doors can sit at any depth, so the visit calls itself for the children. It is a
    // std::function because a plain lambda held in an auto variable could not name itself.
    std::function<void(const Json&)> visit = [&](const Json& o) {
      // Most keys are optional in a scene file, so value() with a default is used where an object
      // may lack them.
      if (o.value("template", "") == "scene_splash") ++splashes;
      for (const Json& c : o.value("components", Json::array())) {
        if (c["type"] == "MainScript") ++hubs;
        if (c["type"] == "DoorScripts") doors.push_back(c["nextSceneName"]);
      }
      for (const Json& child : o.value("children", Json::array())) visit(child);
    };
    for (const Json& o : scene["objects"]) visit(o);
    // A room of the house is known by its hub component. The two named scenes are left out by
    // name, so a door leading to one of them would fail the walk below.
    if (hubs == 0 || name == "living_room_intro" || name == "sound_test") continue;  // not rooms of the house
    SCOPED_TRACE(name.get<std::string>());
    EXPECT_EQ(splashes, 1);
    // Exactly one door must be found before the first one is read; with two, the way through the
    // house would not be clear.
    ASSERT_EQ(doors.size(), 1u);
    next[name] = doors[0];
  }
  std::set<std::string> seen;
  std::string room = "living_room";
  // The walk takes as many steps as there are rooms. With five rooms, a ring of just three would
  // be back at the living room on the fourth step, where the insert fails.
  for (std::size_t i = 0; i < next.size(); ++i) {
    // The check also guards the lookup at the end of the loop: the [] of a map would add an empty
    // entry for an unknown room, and next would grow during the walk.
    ASSERT_TRUE(next.count(room)) << room << " is no play room with a door";
    EXPECT_TRUE(seen.insert(room).second) << room << " comes twice";
    room = next[room];
  }
  // After one step for each room, being back at the start means that the doors form a single ring.
  EXPECT_EQ(room, "living_room");
  EXPECT_EQ(seen.size(), next.size());
  // With no rooms at all the loop would not run and both checks above would hold, so a least
  // number of rooms is asked for.
  EXPECT_GE(seen.size(), 5u);
}

}  // namespace
}  // namespace playhouse::test
