// The tap scripts: a fresh press on a named collider runs that name's reaction, by table.
#include <functional>

#include "props/room_fixture.h"

namespace playhouse::test {
namespace {

// Each value picks one component type in addScript, so the case tables below can name a script
// without naming its class.
enum class Script { OnOff, Dressup, Light, Wash, DoorOpenClose, TapAble, Particles };

// Every test here follows the same order: build the objects, run a frame, then tap. Objects added
// by the helpers are created inside an Engine::LoadScope, and values a script reads at its start
// have to be set before that first frame.
class TapScriptTest : public RoomFixture {
 protected:
  // Puts the chosen script alone on an object named "tap_script", which some tests look up again
  // by that name. The result is the base type, so a test that needs a script's own fields casts it
  // back to the type its Script value stands for.
  Behaviour& addScript(Script s) {
    Engine::LoadScope scope;
    SceneObject& o = object("tap_script", {0, 0});
    switch (s) {
      case Script::OnOff:
        return o.addComponent<On_off_item_controll>();
      case Script::Dressup:
        return o.addComponent<raycast_dressup>();
      case Script::Light:
        return o.addComponent<Raycast_light>();
      case Script::Wash:
        return o.addComponent<raycast_door_wash>();
      case Script::DoorOpenClose:
        return o.addComponent<door_open_close>();
      case Script::TapAble:
        return o.addComponent<Tap_Able_items>();
      case Script::Particles:
        return o.addComponent<playparticles_pl>();
    }
    // Reached only for a value outside the enum. It gives the function a valid reference to return
    // on that path too.
    return o.addComponent<On_off_item_controll>();
  }

  // A tapped object with a box collider and `children` children (each a small sprite), child 1 inactive.
  SceneObject& thing(const std::string& name, int children = 2, glm::vec2 pos = {0, 0}) {
    Engine::LoadScope scope;
    SceneObject& o = object(name, pos);
    sprite(o);
    box(o);
    for (int i = 0; i < children; ++i) {
      // Children are created in index order, so "look0" is child 0 and "look1" is child 1. The
      // tests address them by that index and not by name.
      SceneObject& c = object("look" + std::to_string(i), pos, &o);
      sprite(c, {0.5f, 0.5f}, 1);
      // Runs only when at least two children are asked for. A test that needs child 1 visible or
      // its effect running has to activate it again.
      if (i == 1) c.setActive(false);
    }
    return o;
  }

  // A closed door `closed` whose child 1 is the open door `open`, with its own collider.
  SceneObject& door(const std::string& closed, const std::string& open, glm::vec2 pos = {0, 0}) {
    Engine::LoadScope scope;
    SceneObject& c = object(closed, pos);
    box(c, {1.0f, 2.0f});
    // The picture has to be created before the open door, because the tests rely on it being child
    // 0 and the open door being child 1.
    sprite(object("closed picture", pos, &c), {1.0f, 2.0f});
    SceneObject& o = object(open, pos, &c);
    sprite(o, {0.3f, 2.0f});
    // Same size and place as the closed door's box, so one tap point can hit whichever of the two
    // colliders is live at the moment.
    box(o, {1.0f, 2.0f});
    o.setActive(false);
    return c;
  }

  // Reads the child's own flag, so an inactive parent does not change the answer.
  static bool on(SceneObject& o, std::size_t child) { return o.transform().child(child)->object().activeSelf(); }
  // The child must already carry a ParticleEffect, since the result is dereferenced directly.
  // Tests add one with effect() first.
  static ParticleEffect& childEffect(SceneObject& o, std::size_t child) {
    return *o.transform().child(child)->object().getComponent<ParticleEffect>();
  }
  // Taps at `at` and returns the numbered sounds it started.
  std::vector<int> tapSounds(glm::vec2 at) {
    // The count is taken before the tap, so a sound that was already playing is not in the result.
    // An empty list means that the tap started no numbered sound.
    const std::size_t from = playCount();
    tap(at);
    return numberedSince(from);
  }
};

// ---- door pairs ----

struct DoorCase {
  Script script;
  const char* closed;
  const char* open;
};

class DoorPairTest : public TapScriptTest, public ::testing::WithParamInterface<DoorCase> {};

// Three taps at one point go open, shut, open. Opening switches off the closed door's collider,
// which lets the second tap reach the open door behind the same spot, and shutting must switch it
// on again or the third tap would find nothing. Sound 58 goes with opening and 57 with shutting.
TEST_P(DoorPairTest, OpensClosesAndOpensAgainAtTheSamePlace) {
  const DoorCase& c = GetParam();
  addScript(c.script);
  SceneObject& closed = door(c.closed, c.open, {1, 0});
  SceneObject& open = closed.transform().child(1)->object();
  frames(1);

  EXPECT_EQ(tapSounds({1, 0}), std::vector<int>{58});
  EXPECT_FALSE(closed.getComponent<Collider>()->enabled());
  EXPECT_FALSE(on(closed, 0));
  EXPECT_TRUE(open.activeSelf());

  EXPECT_EQ(tapSounds({1, 0}), std::vector<int>{57});
  EXPECT_TRUE(closed.getComponent<Collider>()->enabled());
  EXPECT_TRUE(on(closed, 0));
  EXPECT_FALSE(open.activeSelf());

  EXPECT_EQ(tapSounds({1, 0}), std::vector<int>{58});
  EXPECT_TRUE(open.activeSelf());
}

INSTANTIATE_TEST_SUITE_P(EveryDoor, DoorPairTest,
                         ::testing::Values(DoorCase{Script::OnOff, "door1", "kitchen open door1"},
                                           DoorCase{Script::OnOff, "door2", "kitchen open door2"},
                                           DoorCase{Script::OnOff, "door3", "outside open door3"},
                                           DoorCase{Script::OnOff, "door4", "outside open door4"},
                                           DoorCase{Script::Dressup, "door", "open door1"},
                                           DoorCase{Script::Wash, "door", "outside open door1"},
                                           DoorCase{Script::DoorOpenClose, "door", "open 2"}));

// ---- children on and off ----

struct LooksCase {
  Script script;
  const char* name;
  std::vector<int> firstSounds, secondSounds;  // numbered sounds started by each tap
  // The second tap is expected to leave child 0 in the opposite state, so one value describes both
  // taps.
  bool child0AfterFirst;
  int child1AfterFirst;  // -1: child 1 is not touched
};

class LooksTest : public TapScriptTest, public ::testing::WithParamInterface<LooksCase> {};

TEST_P(LooksTest, FirstTapShowsTheSecondLookAndTheNextBringsTheFirstBack) {
  const LooksCase& c = GetParam();
  addScript(c.script);
  SceneObject& o = thing(c.name);
  // Remembered before any tap, because the rows with -1 compare child 1 with this value after
  // every tap.
  const bool child1Before = on(o, 1);
  frames(1);

  // The second round repeats the same expectations from the state the first round left, so a
  // reaction that works only once, or does not return to its start, fails here.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(tapSounds({0, 0}), c.firstSounds) << c.name;
    EXPECT_EQ(on(o, 0), c.child0AfterFirst) << c.name;
    // With child1AfterFirst at 1, child 1 must be active here and inactive after the second tap.
    // With -1 it must still equal child1Before, which is false because thing() creates child 1
    // inactive.
    EXPECT_EQ(on(o, 1), c.child1AfterFirst < 0 ? child1Before : c.child1AfterFirst == 1) << c.name;
    EXPECT_EQ(tapSounds({0, 0}), c.secondSounds) << c.name;
    EXPECT_EQ(on(o, 0), !c.child0AfterFirst) << c.name;
    EXPECT_EQ(on(o, 1), c.child1AfterFirst < 0 ? child1Before : c.child1AfterFirst != 1) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryTwoLookObject, LooksTest,
    ::testing::Values(LooksCase{Script::OnOff, "tv", {}, {61}, false, 1},  // the first tap stops its sound
                      LooksCase{Script::OnOff, "window", {7}, {7}, false, 1},
                      LooksCase{Script::OnOff, "lamp", {25}, {25}, false, -1},
                      LooksCase{Script::Dressup, "carb", {59}, {59}, false, 1},
                      LooksCase{Script::Light, "light1", {25}, {25}, false, -1},
                      LooksCase{Script::Light, "light2", {25}, {25}, false, -1},
                      LooksCase{Script::Wash, "carpot", {41}, {41}, false, 1},
                      LooksCase{Script::TapAble, "lamp", {25}, {25}, false, -1}));

// ---- particle effects ----

struct EffectCase {
  Script script;
  const char* name;
  // Also sets how many children the object gets: one more than this index, so child 4 of the bath
  // tub means five children.
  std::size_t child;  // the child whose effect plays
  std::vector<int> firstSounds, secondSounds;
  bool playingAfterFirst, playingAfterSecond;
};

class EffectTest : public TapScriptTest, public ::testing::WithParamInterface<EffectCase> {};

TEST_P(EffectTest, TapsStartAndStopTheChildsEffect) {
  const EffectCase& c = GetParam();
  addScript(c.script);
  SceneObject& o = thing(c.name, int(c.child) + 1);
  {
    Engine::LoadScope scope;
    SceneObject& holder = o.transform().child(c.child)->object();
    // Needed for child 1, which thing() leaves inactive. The effect under test has to sit on an
    // active object.
    holder.setActive(true);
    effect(holder);
  }
  frames(1);
  // Where the first tap is meant to stop the effect, as for "light", it is started by hand.
  // Otherwise the check after the tap would pass on an effect that had never played.
  if (!c.playingAfterFirst) childEffect(o, c.child).play();

  EXPECT_EQ(tapSounds({0, 0}), c.firstSounds) << c.name;
  EXPECT_EQ(childEffect(o, c.child).isPlaying(), c.playingAfterFirst) << c.name;
  childEffect(o, c.child).clear();
  EXPECT_EQ(tapSounds({0, 0}), c.secondSounds) << c.name;
  EXPECT_EQ(childEffect(o, c.child).isPlaying(), c.playingAfterSecond) << c.name;
}

// The rows cover three patterns. "ac" and "bath tub" start on the first tap and stop on the second
// without a new sound, "vase" plays on both taps, and "light" stops first and then starts.
INSTANTIATE_TEST_SUITE_P(EveryEffect, EffectTest,
                         ::testing::Values(EffectCase{Script::OnOff, "ac", 1, {62}, {}, true, false},
                                           EffectCase{Script::OnOff, "vase", 1, {41}, {41}, true, true},
                                           EffectCase{Script::Dressup, "light", 1, {25}, {25}, false, true},
                                           EffectCase{Script::Wash, "bath tub", 4, {61}, {}, true, false}));

TEST_F(TapScriptTest, TheAirConditionerShowsItsBreezeWhileOn) {
  addScript(Script::OnOff);
  SceneObject& ac = thing("ac");
  {
    Engine::LoadScope scope;
    effect(ac.transform().child(1)->object());
  }
  // thing() leaves child 0 active, so it is hidden here to make the first tap's change visible.
  ac.transform().child(0)->object().setActive(false);
  frames(1);
  tap({0, 0});
  EXPECT_TRUE(on(ac, 0));
  EXPECT_TRUE(sounding(62));
  tap({0, 0});
  EXPECT_FALSE(on(ac, 0));
  EXPECT_FALSE(sounding(62));
}

// ---- tweens ----

TEST_F(TapScriptTest, WindowFramesSwingOpenShutAndOpenAgain) {
  addScript(Script::OnOff);
  SceneObject& f1 = thing("window frame1", 0, {-2, 0});
  SceneObject& f2 = thing("window frame2", 0, {2, 0});
  frames(1);
  for (SceneObject* f : {&f1, &f2}) {
    const glm::vec2 at(f->transform().position());
    EXPECT_EQ(tapSounds(at), std::vector<int>{54});
    seconds(0.4f);
    // A swing of 25 degrees in the negative direction reads as 360 - 25 = 335, because the angle
    // is reported within one full turn.
    EXPECT_NEAR(f->transform().eulerAngles().z, 335.0f, 0.01f);
    EXPECT_EQ(tapSounds(at), std::vector<int>{53});
    seconds(0.4f);
    // A shut frame may read just above 0 or just below 360. Adding 1 before the remainder brings
    // both close to 1: 359.995 becomes 360.995 and then 0.995, while 0.005 becomes 1.005.
    EXPECT_NEAR(std::fmod(f->transform().eulerAngles().z + 1.0f, 360.0f), 1.0f, 0.01f);
    tap(at);
    seconds(0.4f);
    EXPECT_NEAR(f->transform().eulerAngles().z, 335.0f, 0.01f);
  }
}

TEST_F(TapScriptTest, TapsHalfwaySwingBackFromWhereTheFrameIs) {
  addScript(Script::OnOff);
  SceneObject& f = thing("window frame1", 0);
  frames(1);
  tap({0, 0});
  // Well inside the 0.4 s that the tests allow for a whole swing, so the second tap arrives while
  // the frame is still moving. The frame must still end at 0, not at an angle offset by the part
  // already swung.
  seconds(0.1f);
  tap({0, 0});  // the opening swing stops where it is; the new one takes over
  seconds(0.4f);
  EXPECT_NEAR(std::fmod(f.transform().eulerAngles().z + 1.0f, 360.0f), 1.0f, 0.01f);
}

TEST_F(TapScriptTest, SinkAndTubFillAndDryUp) {
  addScript(Script::Wash);
  SceneObject& sink = thing("sinck", 1, {-2, 0});
  SceneObject& tub = thing("bath tub", 5, {2, 0});
  {
    Engine::LoadScope scope;
    effect(tub.transform().child(4)->object());
  }
  tub.transform().child(4)->object().setActive(true);
  // Both start with child 0 flat in y, so a y scale of 1 after the first tap can only come from
  // the tween. The second tap has to bring it back to 0.
  for (SceneObject* o : {&sink, &tub}) o->transform().child(0)->setLocalScale({1, 0, 1});
  frames(1);

  EXPECT_EQ(tapSounds({-2, 0}), std::vector<int>{55});
  seconds(0.3f);
  EXPECT_FLOAT_EQ(sink.transform().child(0)->localScale().y, 1.0f);
  // The sound goes on after the filling is done. It is the second tap that ends it.
  EXPECT_TRUE(sounding(55));
  tap({-2, 0});
  seconds(0.3f);
  EXPECT_FLOAT_EQ(sink.transform().child(0)->localScale().y, 0.0f);
  EXPECT_FALSE(sounding(55));

  EXPECT_EQ(tapSounds({2, 0}), std::vector<int>{61});
  seconds(0.3f);
  EXPECT_FLOAT_EQ(tub.transform().child(0)->localScale().y, 1.0f);
  EXPECT_TRUE(childEffect(tub, 4).isPlaying());
  tap({2, 0});
  seconds(0.3f);
  EXPECT_FLOAT_EQ(tub.transform().child(0)->localScale().y, 0.0f);
  EXPECT_FALSE(sounding(61));
}

TEST_F(TapScriptTest, TheClothStretchesItsLine) {
  addScript(Script::Wash);
  SceneObject* line = nullptr;
  {
    Engine::LoadScope scope;
    line = &object("line", {0, 0});
    // The second tap must return to exactly this x scale. The collider sits on the cloth, but the
    // scale that changes is that of its parent, the line.
    line->transform().setLocalScale({0.45f, 1, 1});
    SceneObject& cloth = object("cloth", {0, 0}, line);
    sprite(cloth);
    box(cloth, {2, 1});
  }
  frames(1);
  EXPECT_EQ(tapSounds({0, 0}), std::vector<int>{7});
  seconds(0.3f);
  EXPECT_FLOAT_EQ(line->transform().localScale().x, 1.05f);
  EXPECT_EQ(tapSounds({0, 0}), std::vector<int>{7});
  seconds(0.3f);
  EXPECT_FLOAT_EQ(line->transform().localScale().x, 0.45f);
}

TEST_F(TapScriptTest, ClothesOnTheLineSwayThroughTheMotionParameter) {
  addScript(Script::Wash);
  SceneObject& clothes = thing("clothsss", 0);
  AnimationPlayer* player = nullptr;
  {
    Engine::LoadScope scope;
    player = &clothes.addComponent<AnimationPlayer>();
    // The parameter is given its starting value before the first frame, so the two taps can be
    // seen to flip it to true and back to false.
    player->parameters["motion"] = false;
  }
  frames(1);
  EXPECT_EQ(tapSounds({0, 0}), std::vector<int>{41});
  EXPECT_TRUE(player->getBool("motion"));
  EXPECT_EQ(tapSounds({0, 0}), std::vector<int>{41});
  EXPECT_FALSE(player->getBool("motion"));
}

// ---- where the press lands ----

TEST_F(TapScriptTest, NamesMatchOnlyExactly) {
  // Three scripts listen at once, so each near miss is tried against all of their name tables. The
  // names differ from real ones by case, an added or missing space, a digit or a letter.
  addScript(Script::OnOff);
  addScript(Script::Wash);
  addScript(Script::TapAble);
  const std::vector<std::string> near = {"Door1", "door 1", "tv ",     "TV",       "lamp1",
                                         "sink",  "Carpot", "clothss", "upr  fan", "window frame 1"};
  std::vector<SceneObject*> things;
  // The ten objects stand one unit apart from x = -4.5 to x = 4.5, and the taps below use the same
  // formula to hit each in turn.
  for (std::size_t i = 0; i < near.size(); ++i) things.push_back(&thing(near[i], 2, {float(i) - 4.5f, 0}));
  frames(1);
  const std::size_t from = playCount();
  for (std::size_t i = 0; i < near.size(); ++i) tap({float(i) - 4.5f, 0});
  // Longer than the 0.4 s given to a window frame's swing, so a tween started by mistake would
  // show in the angle checked below.
  seconds(0.5f);
  EXPECT_TRUE(numberedSince(from).empty());
  for (SceneObject* o : things) {
    EXPECT_TRUE(on(*o, 0)) << o->name();
    EXPECT_FALSE(on(*o, 1)) << o->name();
    EXPECT_FLOAT_EQ(o->transform().eulerAngles().z, 0.0f) << o->name();
    EXPECT_TRUE(o->getComponent<Collider>()->enabled()) << o->name();
  }
}

TEST_F(TapScriptTest, PressesOverTheUiOrWhileThePauseFlagIsUpOrBesideEverythingChangeNothing) {
  addScript(Script::OnOff);
  SceneObject& lamp = thing("lamp");
  {
    Engine::LoadScope scope;
    SceneObject& canvas = engine().createObject("canvas");
    canvas.addComponent<Canvas>();
    SceneObject& b = engine().createObject("menu_button", &canvas.transform());
    auto& r = b.addComponent<RectPlacement>();
    r.anchor = r.anchorMax = {0, 0};
    r.pivot = {0.5f, 0.5f};
    // With both anchors at zero and the pivot in the middle, this places the button's centre on
    // the screen point of the lamp, so the first tap falls on both.
    r.position = toScreen({0, 0});
    r.size = {200, 200};
    b.addComponent<Button>();
  }
  frames(1);
  tap({0, 0});  // under the button
  EXPECT_TRUE(on(lamp, 0));
  engine().find("canvas")->setActive(false);

  Game_level_menu_controller::check_pause_is_true = true;
  tap({0, 0});
  EXPECT_TRUE(on(lamp, 0));
  // The flag is static and outlives the test object, so it must go down again before the taps that
  // follow and before other tests run.
  Game_level_menu_controller::check_pause_is_true = false;

  tap({3, 3});  // nothing there
  tap({0, 0});
  EXPECT_FALSE(on(lamp, 0));
  // The lamp's slot is index 6. Four taps were made, yet it went only from 1 to 2, so the three
  // ignored ones left no trace in the count either.
  EXPECT_EQ(engine().find("tap_script")->getComponent<On_off_item_controll>()->click_values,
            (std::vector<int>{1, 1, 1, 1, 1, 1, 2, 1, 1, 1}));
}

TEST_F(TapScriptTest, ClickValuesStartAtOneWhateverTheSceneHeldAndOtherValuesBlock) {
  auto& script = static_cast<On_off_item_controll&>(addScript(Script::OnOff));
  script.click_values = {7, 7};
  SceneObject& lamp = thing("lamp");
  frames(1);
  EXPECT_EQ(script.click_values, std::vector<int>(10, 1));
  // Set after the first frame, because that frame replaces the whole list with ten ones. With 3 in
  // the lamp's slot the tap is ignored.
  script.click_values[6] = 3;
  tap({0, 0});
  EXPECT_TRUE(on(lamp, 0));
}

TEST_F(TapScriptTest, AHeldFingerIsNotAFreshPress) {
  addScript(Script::OnOff);
  SceneObject& lamp = thing("lamp");
  frames(1);
  press({0, 0});
  // The lamp toggles on each fresh press, so a press counted again while held would bring child 0
  // back. Releasing must not toggle it either.
  frames(10);
  EXPECT_FALSE(on(lamp, 0));
  release();
  EXPECT_FALSE(on(lamp, 0));
}

// ---- the game room's toys ----

TEST_F(TapScriptTest, TwoQuickTapsOnTheCarGearRunOneMove) {
  addScript(Script::TapAble);
  SceneObject& gear = thing("car gear", 4);
  {
    Engine::LoadScope scope;
    effect(gear.transform().child(3)->object(), 0.5f, false);
  }
  gear.transform().child(0)->setLocalPosition({0, 2.68f, 0});
  frames(1);
  EXPECT_EQ(tapSounds({0, 0}), std::vector<int>{61});
  // The collider is off for the length of the move, which is what makes the tap half a second
  // later hit nothing. It has to be on again by about 3.1 s, when the next tap sends child 0 back
  // to its first height.
  EXPECT_FALSE(gear.getComponent<Collider>()->enabled());
  EXPECT_TRUE(childEffect(gear, 3).isPlaying());
  seconds(0.5f);
  EXPECT_TRUE(tapSounds({0, 0}).empty());
  seconds(2.6f);
  EXPECT_NEAR(gear.transform().child(0)->localPosition().y, 1.02f, 1e-4f);
  EXPECT_TRUE(gear.getComponent<Collider>()->enabled());
  EXPECT_EQ(engine().find("tap_script")->getComponent<Tap_Able_items>()->counttap, 2);
  EXPECT_EQ(tapSounds({0, 0}), std::vector<int>{61});
  seconds(3.1f);
  EXPECT_NEAR(gear.transform().child(0)->localPosition().y, 2.68f, 1e-4f);
}

TEST_F(TapScriptTest, TheFanSpinsFromTheStartStopsAndSpinsAgainFromUpright) {
  auto& script = static_cast<Tap_Able_items&>(addScript(Script::TapAble));
  SceneObject& fan = thing("upr fan", 2);
  fan.transform().child(1)->object().setActive(true);
  {
    Engine::LoadScope scope;
    effect(fan.transform().child(1)->object());
  }
  Transform& blades = *fan.transform().child(0);
  // Must be set before the first frame, since the spin starts without a tap.
  script.fan = &blades.object();
  frames(1);
  childEffect(fan, 1).play();
  seconds(0.3f);  // about two loops of -15 degrees, each eased
  EXPECT_NEAR(blades.eulerAngles().z, 330.0f, 6.0f);
  seconds(0.45f);  // three more
  // Five loops of -15 degrees make -75, which reads as 360 - 75 = 285. The wide tolerance allows
  // for where in an eased loop the last frame falls.
  EXPECT_NEAR(blades.eulerAngles().z, 285.0f, 6.0f);

  EXPECT_EQ(tapSounds({0, 0}), std::vector<int>{41});
  const float stopped = blades.eulerAngles().z;
  seconds(0.5f);
  EXPECT_FLOAT_EQ(blades.eulerAngles().z, stopped);
  EXPECT_FALSE(childEffect(fan, 1).isPlaying());

  EXPECT_EQ(tapSounds({0, 0}), std::vector<int>{41});
  EXPECT_TRUE(childEffect(fan, 1).isPlaying());
  seconds(0.15f);
  // One loop from 0 gives -15, read as 345. Carrying on from the stopped angle near 285 would give
  // about 270, so the check tells the two apart.
  EXPECT_NEAR(blades.eulerAngles().z, 345.0f, 8.0f);  // started again from upright
  seconds(0.3f);
  EXPECT_LT(blades.eulerAngles().z, 330.0f);
}

TEST_F(TapScriptTest, TheBatteryChargerSwitchesItsThreeLightnings) {
  addScript(Script::TapAble);
  SceneObject& charger = thing("battery charger", 3);
  std::vector<LightningEffect*> bolts;
  {
    Engine::LoadScope scope;
    for (std::size_t i = 0; i < 3; ++i) {
      // isActiveAndEnabled needs an active object as well as an enabled component. All three
      // children are therefore activated and only the components start switched off.
      charger.transform().child(i)->object().setActive(true);
      LightningEffect& l = charger.transform().child(i)->object().addComponent<LightningEffect>();
      l.setEnabled(false);
      bolts.push_back(&l);
    }
  }
  frames(1);
  tap({0, 0});
  for (auto* b : bolts) EXPECT_TRUE(b->isActiveAndEnabled());
  EXPECT_TRUE(sounding(62));
  tap({0, 0});
  for (auto* b : bolts) EXPECT_FALSE(b->isActiveAndEnabled());
  EXPECT_FALSE(sounding(62));
}

// ---- leaves where the finger is ----

struct LeavesCase {
  Script script;
  const char* name;
  // Used only for playparticles_pl, which has two effect fields. Raycast_light has the one field
  // leafs and ignores this value.
  int field;  // 0: leafs / grass, 1: grass2
};

class LeavesTest : public TapScriptTest, public ::testing::WithParamInterface<LeavesCase> {};

TEST_P(LeavesTest, EveryTapThrowsLeavesFromTheTapPoint) {
  const LeavesCase& c = GetParam();
  Behaviour& script = addScript(c.script);
  thing(c.name, 0, {0, 0});
  ParticleEffect* fx = nullptr;
  {
    Engine::LoadScope scope;
    // Starts well away from both tap points, so a position near a tap shows that the tap moved it.
    fx = &effect(object("leaves", {5, 5}), 0.5f, false);
  }
  if (auto* l = dynamic_cast<Raycast_light*>(&script)) l->leafs = fx;
  // The conditional picks which of the two fields receives the pointer, and the other stays as it
  // was. The cast gives null for another script type, which skips the line.
  if (auto* p = dynamic_cast<playparticles_pl*>(&script)) (c.field == 0 ? p->grass : p->grass2) = fx;
  frames(1);
  // Two different points, so the effect has to be moved for each tap and not just placed once.
  for (glm::vec2 at : {glm::vec2(0.3f, -0.2f), glm::vec2(-0.2f, 0.4f)}) {
    EXPECT_EQ(tapSounds(at), std::vector<int>{41});
    EXPECT_NEAR(fx->transform().position().x, at.x, 0.02f);
    EXPECT_NEAR(fx->transform().position().y, at.y, 0.02f);
    EXPECT_FLOAT_EQ(fx->transform().position().z, 0.0f);
    EXPECT_TRUE(fx->isPlaying());
  }
}

INSTANTIATE_TEST_SUITE_P(EveryLeafThrower, LeavesTest,
                         ::testing::Values(LeavesCase{Script::Light, "grass", 0},
                                           LeavesCase{Script::Particles, "grass", 0},
                                           LeavesCase{Script::Particles, "tree", 1}));

}  // namespace
}  // namespace playhouse::test
