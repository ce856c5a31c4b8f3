// The shipped rooms answer taps on every name of their tap scripts, and their devices hand out toys.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "characters/cloth_attacher_objects.h"
#include "scenes/scene_file_fixture.h"

namespace playhouse::test {
namespace {

using namespace ph;

// Opens the shipped scenes one at a time, taps objects at the centre of their colliders and checks
// the outcome in the live scene: child objects, effects, transforms and the numbered sounds. The
// helpers first bring the camera over the target, then press, release and let some frames pass, so
// a test can check the result straight after a tap. Drags use the same finger input but mostly
// leave the camera where the last tap put it. References to objects belong to the opened scene, so
// they are fetched again after each open().
class ShippedRoom : public SceneFileFixture {
 protected:
  // The first active object of that name, or at that path from a root ("tap_furniture/tv").
  SceneObject& find(const std::string& path) {
    SceneObject* o = engine().find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  // Brings the camera over the point and taps it; returns the numbered sounds started.
  std::vector<int> tapOn(SceneObject& o) { return tapAt(o.getComponent<Collider>()->bounds().center); }
  // The camera is moved before the sounds are counted, so the result holds only what starts
  // between the press and the last frame run. Reactions that take longer than the default wait
  // need a larger `after`.
  std::vector<int> tapAt(glm::vec2 at, int after = 20) {
    lookAt(at);
    const std::size_t from = playCount();
    press(at);
    release();
    frames(after - 1);
    return numberedSince(from);
  }
  // The main camera moves sideways to be over `at`.
  static void lookAt(glm::vec2 at) {
    Transform& cam = Camera::main()->transform();
    const glm::vec3 p = cam.position();
    cam.setPosition({at.x, p.y, p.z});
  }
  // Takes an object in place of a path. It hides the base class's childOn(path, child), so calls
  // in these tests must pass the object.
  static bool childOn(SceneObject& o, std::size_t i) { return o.transform().child(i)->object().activeSelf(); }
  // Presses at `from`, carries what is picked to `to` and lets go; the camera stays where it is.
  void carryAndWait(glm::vec2 from, glm::vec2 to) {
    carry(from, to);
    // Gives what was let go nearly a second's worth of frames to come to rest, since the callers
    // read its height right away.
    frames(59);
  }
};

TEST_F(ShippedRoom, LivingRoomDoorsOpenShutAndOpenAgain) {
  open("living_room");
  // Inside the loop `open` is the name of the door's open leaf, not the method that loads a scene.
  for (const auto& [closed, open] : std::vector<std::pair<std::string, std::string>>{{"door1", "kitchen open door1"},
                                                                                     {"door2", "kitchen open door2"},
                                                                                     {"door3", "outside open door3"},
                                                                                     {"door4", "outside open door4"}}) {
    SceneObject& door = find("tap_furniture/" + closed);
    // Child 0 is the shut look and child 1 the open leaf. The door object itself stays active
    // while they swap, so one reference serves all three taps.
    SceneObject& leaf = door.transform().child(1)->object();
    EXPECT_EQ(leaf.name(), open);
    EXPECT_EQ(tapOn(door), std::vector<int>{58}) << closed;
    EXPECT_TRUE(leaf.activeSelf()) << closed;
    EXPECT_FALSE(childOn(door, 0)) << closed;
    EXPECT_EQ(tapOn(door), std::vector<int>{57}) << closed;  // the same place now hits the open door
    EXPECT_FALSE(leaf.activeSelf()) << closed;
    EXPECT_TRUE(childOn(door, 0)) << closed;
    // The third tap shows that shutting the door restored a state that can be opened again, not
    // just the shut look.
    EXPECT_EQ(tapOn(door), std::vector<int>{58}) << closed;
    EXPECT_TRUE(leaf.activeSelf()) << closed;
  }
}

TEST_F(ShippedRoom, LivingRoomTwoStateObjectsShowBothLooksAndComeBack) {
  open("living_room");
  auto& script = *find("tap_script").getComponent<On_off_item_controll>();
  SceneObject& tv = find("tap_furniture/tv");
  // The television starts switched on, so its first tap turns it off and only the second one plays
  // a sound.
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

  // The opposite start to the television: the first tap switches it on with a sound and its
  // breeze, the second switches it off silently.
  SceneObject& ac = find("tap_furniture/ac");
  auto* breeze = ac.transform().child(1)->object().getComponent<ParticleEffect>();
  EXPECT_EQ(tapOn(ac), std::vector<int>{62});
  EXPECT_TRUE(childOn(ac, 0));
  EXPECT_TRUE(breeze->isPlaying());
  EXPECT_TRUE(tapOn(ac).empty());
  EXPECT_FALSE(childOn(ac, 0));

  SceneObject& lamp = find("tap_furniture/lamp");
  EXPECT_EQ(tapOn(lamp), std::vector<int>{25});
  EXPECT_FALSE(childOn(lamp, 0));
  EXPECT_EQ(tapOn(lamp), std::vector<int>{25});
  EXPECT_TRUE(childOn(lamp, 0));

  SceneObject& vase = find("tap_furniture/vase");
  // The vase has no second look; each tap plays its effect and its sound again, so both rounds
  // expect the same.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(tapOn(vase), std::vector<int>{41});
    EXPECT_TRUE(vase.transform().child(1)->object().getComponent<ParticleEffect>()->isPlaying());
  }
  // Every object above was tapped an even number of times, after which all ten entries must stand
  // at 1.
  EXPECT_EQ(script.click_values, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
}

TEST_F(ShippedRoom, LivingRoomWindowPanesSwingOpenAndShut) {
  open("living_room");
  for (const char* name : {"tap_furniture/window frame1", "tap_furniture/window frame2"}) {
    SceneObject& pane = find(name);
    EXPECT_EQ(tapOn(pane), std::vector<int>{54}) << name;
    // The open pane stands at -25 degrees, which is read back as 335.
    EXPECT_NEAR(pane.transform().eulerAngles().z, 335.0f, 0.01f) << name;
    EXPECT_EQ(tapOn(pane), std::vector<int>{53}) << name;
    // A shut pane may read as 0.001 or as 359.999. Adding 1 before wrapping turns these into 1.001
    // and 0.999, so both pass as zero.
    EXPECT_NEAR(std::fmod(pane.transform().eulerAngles().z + 1.0f, 360.0f), 1.0f, 0.01f) << name;
  }
}

TEST_F(ShippedRoom, BathroomTapsRunTheWaterFlipTheMatStretchTheTowelAndSwayTheClothes) {
  open("bathroom");
  auto& script = *find("tap_script").getComponent<raycast_door_wash>();
  SceneObject& door = find("room/door");
  EXPECT_EQ(tapOn(door), std::vector<int>{58});
  EXPECT_EQ(door.transform().child(1)->object().name(), "outside open door1");
  EXPECT_EQ(tapOn(door), std::vector<int>{57});
  EXPECT_EQ(tapOn(door), std::vector<int>{58});

  SceneObject& tub = find("room/bath tub");
  EXPECT_EQ(tapOn(tub), std::vector<int>{61});
  // The vertical scale of child 0 is the test for running water: 1 while it runs, 0 when it is
  // off. The sink below is judged the same way.
  EXPECT_FLOAT_EQ(tub.transform().child(0)->localScale().y, 1.0f);
  EXPECT_TRUE(tub.transform().child(4)->object().getComponent<ParticleEffect>()->isPlaying());
  EXPECT_TRUE(tapOn(tub).empty());
  EXPECT_FLOAT_EQ(tub.transform().child(0)->localScale().y, 0.0f);

  SceneObject& sink = find("room/sinck");
  EXPECT_EQ(tapOn(sink), std::vector<int>{55});
  EXPECT_FLOAT_EQ(sink.transform().child(0)->localScale().y, 1.0f);
  EXPECT_TRUE(tapOn(sink).empty());
  EXPECT_FLOAT_EQ(sink.transform().child(0)->localScale().y, 0.0f);

  SceneObject& mat = find("room/carpot");  // it lies over the floor, and still the tap finds it
  EXPECT_EQ(tapOn(mat), std::vector<int>{41});
  EXPECT_TRUE(childOn(mat, 1));
  EXPECT_EQ(tapOn(mat), std::vector<int>{41});
  EXPECT_TRUE(childOn(mat, 0));

  // The tap is aimed at the collider of the cloth, but it is the parent, the hanger, whose width
  // changes.
  SceneObject& towel = find("room/towel_hanger/cloth");
  EXPECT_EQ(tapOn(towel), std::vector<int>{7});
  EXPECT_FLOAT_EQ(towel.transform().parent()->localScale().x, 1.05f);
  // tapOn() reads the collider's bounds afresh, so this tap follows the towel after its parent has
  // been stretched from the first one.
  EXPECT_EQ(tapOn(towel), std::vector<int>{7});
  EXPECT_FLOAT_EQ(towel.transform().parent()->localScale().x, 0.45f);

  SceneObject& clothes = find("room/clothsss");
  EXPECT_EQ(tapOn(clothes), std::vector<int>{41});
  // The state's name is compared because the swaying pose itself changes with time.
  EXPECT_EQ(clothes.getComponent<AnimationPlayer>()->currentState(), "ClothesSway");
  EXPECT_EQ(tapOn(clothes), std::vector<int>{41});
  EXPECT_EQ(clothes.getComponent<AnimationPlayer>()->currentState(), "ClothesStill");
  EXPECT_EQ(script.click_values, std::vector<int>(10, 1));
}

TEST_F(ShippedRoom, GameRoomToysAnswerTaps) {
  open("game_room");
  auto& script = *find("tap_script").getComponent<Tap_Able_items>();
  SceneObject& gear = find("room/car gear");
  EXPECT_EQ(tapOn(gear), std::vector<int>{61});
  // This tap comes about 20 frames after the first, with the gear on its way, and must be ignored.
  // Its long wait of 200 frames also lets the first move finish, so the height checked next is a
  // resting one.
  EXPECT_TRUE(tapAt(gear.getComponent<Collider>()->bounds().center, 200).empty());  // still moving: one move
  EXPECT_NEAR(gear.transform().child(0)->localPosition().y, 1.02f, 1e-4f);
  // Since the tap in between did not count, this one is the second move and takes the gear back
  // from 1.02 to 2.68.
  EXPECT_EQ(tapOn(gear), std::vector<int>{61});
  frames(200);
  EXPECT_NEAR(gear.transform().child(0)->localPosition().y, 2.68f, 1e-4f);

  SceneObject& fan = find("room/upr fan");
  const float before = fan.transform().child(0)->eulerAngles().z;
  frames(10);
  EXPECT_NE(fan.transform().child(0)->eulerAngles().z, before);  // spinning from the start
  EXPECT_EQ(tapOn(fan), std::vector<int>{41});
  // Read after the tap has taken effect; ten more frames must leave the angle unchanged, where the
  // same ten changed it before the tap.
  const float stopped = fan.transform().child(0)->eulerAngles().z;
  frames(10);
  EXPECT_FLOAT_EQ(fan.transform().child(0)->eulerAngles().z, stopped);
  EXPECT_EQ(tapOn(fan), std::vector<int>{41});

  SceneObject& charger = find("room/battery charger");
  EXPECT_EQ(tapOn(charger), std::vector<int>{62});
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_TRUE(charger.transform().child(i)->object().getComponent<LightningEffect>()->isActiveAndEnabled());
  EXPECT_TRUE(tapOn(charger).empty());
  EXPECT_FALSE(charger.transform().child(0)->object().getComponent<LightningEffect>()->isActiveAndEnabled());

  SceneObject& lamp = find("room/lamp");
  EXPECT_EQ(tapOn(lamp), std::vector<int>{25});
  EXPECT_FALSE(childOn(lamp, 0));
  EXPECT_EQ(tapOn(lamp), std::vector<int>{25});
  EXPECT_TRUE(childOn(lamp, 0));
  // Only the sum of the four counters is compared, once each of the four toys has gone through
  // both of its states.
  EXPECT_EQ(script.counttap + script.counttap2 + script.counttap3 + script.counttap4, 4);
}

TEST_F(ShippedRoom, GameRoomMachinesHandOutThingsThatADragCarriesToTheTable) {
  open("game_room");
  // Taken from the scene, so the drop point and the expected height follow the table if it is
  // moved up or down.
  const float tableTop = find("room/table/table_top").transform().position().y;
  // The things are let go 0.8 above the table top and have to come down onto it by themselves.
  const glm::vec2 table(9.8f, tableTop + 0.8f);

  tapOn(find("room/toy_machine"));
  // The machine needs time to hand out its toy, and find() sees only active objects, so the search
  // has to come after the wait.
  frames(60);
  SceneObject& teddy = find("toy_teddy");
  EXPECT_TRUE(teddy.activeSelf());
  carryAndWait(glm::vec2(teddy.transform().position()), table);
  EXPECT_NEAR(teddy.transform().position().y, tableTop, 0.05f);

  // The order matters: first the milk is chosen, then the button hands it out, with 120 frames
  // allowed for that.
  tapAt({13.8f, 0.5f});         // the milk behind the glass
  tapAt({14.95f, -0.3f}, 120);  // the blinking button
  SceneObject& milk = find("milk(Clone)");
  // The three things are let go at x = 9.8, 8.8 and 10.8, a unit apart, so that each can reach the
  // table top and not land on another.
  carryAndWait(glm::vec2(milk.transform().position()), table + glm::vec2(-1.0f, 0.0f));
  EXPECT_NEAR(milk.transform().position().y, tableTop, 0.05f);

  tapOn(find("room/atm"));
  frames(60);
  SceneObject& note = find("bill(Clone)");
  EXPECT_NE(note.getComponent<Interactable>(), nullptr);
  carryAndWait(glm::vec2(note.transform().position()), table + glm::vec2(1.0f, 0.0f));
  EXPECT_NEAR(note.transform().position().y, tableTop, 0.05f);
}

TEST_F(ShippedRoom, TheBathroomCabinetAndTheToyCupboardKeepTheirThingsUntilOpened) {
  for (const auto& [scene, locker, inside, at] :
       std::vector<std::tuple<std::string, std::string, std::string, glm::vec2>>{
           {"bathroom", "mirror_cabinet", "toothbrush", {-2.5f, 2.9f}},
           {"game_room", "cupboard_door", "toy_dice", {-8.3f, -0.3f}}}) {
    // Loading replaces the whole scene, so the locker and the item are looked up again in each
    // round.
    open(scene);
    frames(70);  // the first, silent closing has ended
    auto& l = *find("room/" + locker).getComponent<LockerObject>();
    auto& item = *find(inside).getComponent<Interactable>();
    // Both the door's state and the item's own drag permission are checked, before and after,
    // because the item is found as an active object even while it is shut in.
    EXPECT_EQ(l.CurrentState(), lockerState::close) << scene;
    EXPECT_FALSE(item.isAllowToDrag) << scene;
    // `at` is a point on the door chosen for each scene; the 70 frames let the opening finish
    // before the state is read.
    tapAt(at, 70);
    EXPECT_EQ(l.CurrentState(), lockerState::open) << scene;
    EXPECT_TRUE(item.isAllowToDrag) << scene;
  }
}

// A child presses on a garment inside a shut wardrobe and pulls: nothing comes, but the press
// opens the wardrobe, and the next pull takes the garment out.
TEST_F(ShippedRoom, TheBedroomWardrobesKeepTheirClothesUntilOpened) {
  for (const auto& [locker, garment] : std::vector<std::pair<std::string, std::string>>{
           {"oak_wardrobe_door", "dress_blue"}, {"pink_wardrobe", "kimono"}}) {
    // The bedroom is loaded again for each wardrobe, so the second one also starts shut and the
    // first garment is back in place.
    open("bedroom");
    frames(90);  // the splash has gone and the first, silent closing has ended
    auto& l = *find("tap_furniture/" + locker).getComponent<LockerObject>();
    SceneObject& g = find(garment);
    auto pull = [&] {  // how far the garment went under a finger pulling it 2 units down
      const glm::vec2 from(g.transform().position());
      lookAt(from);  // a pull that takes nothing pans the camera
      press(from);
      // Six moves of a third of a unit each, 2 units in all.
      for (int i = 1; i <= 6; ++i) moveTo({from.x, from.y - 2.0f * float(i) / 6.0f});
      // Measured with the finger still down, because the garment may move on by itself once it is
      // let go.
      const float moved = glm::length(glm::vec2(g.transform().position()) - from);
      release();
      // Long enough for a wardrobe opened by this press to reach its open state, which is asserted
      // right after the first pull.
      frames(89);
      return moved;
    };
    // If the wardrobe were already open here, the first pull would prove nothing, so the test
    // stops.
    ASSERT_EQ(l.CurrentState(), lockerState::close) << locker;
    EXPECT_FALSE(g.getComponent<ClothAttacherObjects>()->isAllowToDrag) << garment;
    EXPECT_LT(pull(), 0.05f) << garment << " came out of a shut wardrobe";
    // that press was a tap on the wardrobe too: it opens, and the next press takes the garment
    ASSERT_EQ(l.CurrentState(), lockerState::open) << locker;
    // The finger goes 2 units, and following it for more than half of that is enough to tell a
    // drag from the small movement allowed above.
    EXPECT_GT(pull(), 1.0f) << garment << " did not follow the finger out of the open wardrobe";
  }
}

}  // namespace
}  // namespace playhouse::test
