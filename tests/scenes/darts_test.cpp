// The darts game in a small room (tests/scenes/fixtures/darts_room.json): the room's tap names, the
// game opening over the room and holding its play, the marker's hops, the throw that lands where
// the marker froze, and the close that removes the darts and gives the room back.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/game.h"
#include "input/input.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/core/statics.h"
#include "platform/host/runtime.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "scenes/scenes.h"

namespace playhouse::test {
namespace {

using namespace ph;

// Plays the darts game through finger input on a runtime built anew for each test. World points
// are turned into screen points by the current camera, so a tap reaches its object in the room as
// well as in the opened game. A tap on the board opens the game, a press on the thrower locks the
// marker and sends a dart, the dart ends up under the collector, and the cross button closes
// everything. Results are read from the objects, from static flags and from the numbers of the
// sounds started since a remembered place in the audio log.
class DartsTest : public ::testing::Test {
 protected:
  // The fixed seed makes the random draws of a test repeat from run to run.
  static RuntimeOptions options() {
    RuntimeOptions o;
    o.contentDir = PH_CONTENT_DIR;
    o.prefsFile = ":memory:";
    o.seed = 3;
    return o;
  }
  // Statics outlive the runtime of a test, so they are reset here and in the destructor. Otherwise
  // a test that ends with the game open would pass its raised flags to the next one.
  DartsTest() : runtime_(options(), [] { ph::registerGameClasses(); }) {
    Statics::resetAll();
    log::setEcho(false);
  }
  ~DartsTest() override { Statics::resetAll(); }

  void SetUp() override {
    // start() gives back the error text; an empty one means that the room was loaded.
    ASSERT_EQ(runtime_.start(std::string(PH_TEST_DIR) + "/scenes/fixtures/darts_room.json"), "");
    frames(2);
    script = find("darts_script").getComponent<ball_AI>();
    ASSERT_NE(script, nullptr);
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) runtime_.engine().frame(1.0f / 60.0f);
  }
  // Rounds up to whole frames. The small subtraction absorbs float error: a product of 18.0001
  // gives 18 frames instead of 19, while 0.15 s still gives its full 9.
  void seconds(float s) { frames(int(std::ceil(s * 60.0f - 1e-3f))); }
  // An object by its path from a root, hidden ones too (the game and its buttons come and go).
  SceneObject& find(const std::string& path) {
    // The part before the first slash names the root and the rest is looked up below it. When
    // several roots share the name, the search goes on until one of them has the path.
    const std::size_t slash = path.find('/');
    const std::string root = path.substr(0, slash);
    for (Transform* r : runtime_.engine().roots()) {
      if (r->object().name() != root) continue;
      Transform* t = slash == std::string::npos ? r : r->find(path.substr(slash + 1));
      if (t) return t->object();
    }
    ADD_FAILURE() << "no object " << path;
    return runtime_.engine().roots().front()->object();  // the test has failed; any object will do
  }
  Camera& camera() { return *Camera::main(); }
  glm::vec2 screenOf(glm::vec2 world) {
    const glm::vec3 s = camera().worldToScreen({world.x, world.y, 0.0f});
    return {s.x, s.y};
  }
  // The frame after the event lets the game react to it, so callers see the result as soon as this
  // returns.
  void down(glm::vec2 screen) {
    Input::current()->fingerDown(0, screen.x, screen.y);
    frames(1);
  }
  void up() {
    Input::current()->fingerUp(0);
    frames(1);
  }
  // Taps a world point; returns the numbered sounds started then.
  std::vector<int> tap(glm::vec2 world) {
    // Press and release take one frame each, so a sound that starts later than that is not in the
    // result.
    const std::size_t from = Audio::current()->played().size();
    down(screenOf(world));
    up();
    return numberedSince(from);
  }
  std::vector<int> tapButton(const std::string& path) {
    const std::size_t from = Audio::current()->played().size();
    // Buttons are placed in screen space, so their centre is used directly and does not go through
    // the camera.
    down(ui::screenRect(find(path)).center());
    up();
    return numberedSince(from);
  }
  // Presses at `from`, carries the finger to `to` in a few moves and lets go.
  void drag(glm::vec2 from, glm::vec2 to) {
    down(screenOf(from));
    for (int i = 1; i <= 6; ++i) {
      // The screen point is worked out anew for each step, so a camera that moves during the drag
      // does not spoil the path.
      const glm::vec2 s = screenOf(from + (to - from) * (float(i) / 6.0f));
      Input::current()->fingerMove(0, s.x, s.y);
      frames(1);
    }
    up();
    seconds(0.5f);
  }
  static std::vector<int> numberedSince(std::size_t from) {
    std::vector<int> out;
    const auto& played = Audio::current()->played();
    for (std::size_t i = from; i < played.size(); ++i) {
      // The number follows the seven characters of "/sound_", and stoi stops at the first
      // character that is no digit, so a name with "/sound_61" gives 61. Sounds without this part
      // are left out.
      const auto k = played[i].source.rfind("/sound_");
      if (k != std::string::npos) out.push_back(std::stoi(played[i].source.substr(k + 7)));
    }
    return out;
  }
  // Reads the child's own switch, which can be on while a parent is hidden.
  static bool childOn(SceneObject& o, std::size_t i) { return o.transform().child(i)->object().activeSelf(); }
  // The three flags must agree at every call, so a caller that tests the one result has checked
  // them all.
  static bool flagsUp() {
    const GameManager& gm = GameManager::Instance();
    const bool pause = shared_flags::levelMenuPause;
    EXPECT_EQ(gm.ForUI, pause);
    EXPECT_EQ(gm.ForMiniGame, pause);
    return pause;
  }

  SceneObject& marker() { return find("darts_game/targets/target"); }
  SceneObject& thrower() { return find("darts_game/thrower"); }
  Transform& collector() { return find("darts_game/dart_collector").transform(); }
  float markerAlpha() { return marker().getComponent<Sprite>()->color.a; }
  glm::vec2 throwerPoint() { return glm::vec2(thrower().transform().position()); }

  void openGame() {
    ASSERT_EQ(tap({2.0f, 1.0f}), std::vector<int>{41});
    ASSERT_TRUE(script->isOpen());
  }

  Runtime runtime_;
  // Belongs to the object darts_script in the scene and must not be used once that is destroyed.
  ball_AI* script = nullptr;
};

TEST_F(DartsTest, TheRoomsNamesReactByTheTable) {
  EXPECT_EQ(script->click_values, std::vector<int>(17, 1));
  for (const auto& [closed, open] : std::vector<std::pair<std::string, std::string>>{
           {"door1", "outside open door1"}, {"door2", "bedroom close door 1"}}) {
    // Three taps on one point: 58 opens the door, 57 closes it, and 58 once more shows that the
    // cycle starts over.
    SceneObject& door = find("room/" + closed);
    const glm::vec2 at(door.transform().position());
    EXPECT_EQ(tap(at), std::vector<int>{58}) << closed;
    EXPECT_TRUE(door.transform().child(1)->object().activeSelf()) << closed;
    EXPECT_EQ(tap(at), std::vector<int>{57}) << closed;  // the same place now hits the open door
    EXPECT_TRUE(childOn(door, 0)) << closed;
    EXPECT_EQ(tap(at), std::vector<int>{58}) << closed;
  }

  // An empty list means that the tap must start no numbered sound, as with the candles.
  struct Case {
    std::string name;
    glm::vec2 at;  // where on the object to tap (frames hang from their hinge)
    std::vector<int> first, second;
    std::function<bool(SceneObject&)> secondLook;  // what shows after the first tap
  };
  auto turned = [this](SceneObject& o) {
    seconds(0.35f);
    // The angle may be given as -25 or as 335. Adding 25 yields 0 or 360, and the remainder by 360
    // is 0 for both.
    return std::abs(std::remainder(o.transform().eulerAngles().z + 25.0f, 360.0f)) < 0.01f;
  };
  auto flameOut = [](SceneObject& o) { return !childOn(o, 0); };
  const std::vector<Case> cases = {
      {"window", {0, 0}, {7}, {7}, [](SceneObject& o) { return !childOn(o, 0) && childOn(o, 1); }},
      {"window frame1", {0.5f, -0.75f}, {54}, {53}, turned},
      {"window frame2", {0.5f, -0.75f}, {54}, {53}, turned},
      {"window frame3", {0.5f, -0.75f}, {54}, {53}, turned},
      {"big candle", {0, 0}, {}, {}, flameOut},
      {"small candle", {0, 0}, {}, {}, flameOut},
  };
  for (const Case& c : cases) {
    SceneObject& o = find("room/" + c.name);
    const glm::vec2 at = glm::vec2(o.transform().position()) + c.at;
    EXPECT_EQ(tap(at), c.first) << c.name;
    EXPECT_TRUE(c.secondLook(o)) << c.name;
    EXPECT_EQ(tap(at), c.second) << c.name;
    // Gives a frame time to swing back; the look must then be false, or the second tap changed
    // nothing.
    seconds(0.35f);
    EXPECT_FALSE(c.secondLook(o)) << c.name << ": the second tap brings the first look back";
  }
}

TEST_F(DartsTest, TheOpenGameHoldsTheRoomsPlayUntilItIsClosed) {
  SceneObject& toy = find("room/toy");
  SceneObject& door = find("room/door1");
  // Compared exactly later on, so even a tiny drag during the game would fail.
  const glm::vec3 toyAt = toy.transform().position();

  openGame();
  EXPECT_TRUE(flagsUp());
  EXPECT_TRUE(find("darts_game").activeSelf());
  EXPECT_FALSE(find("ui/settingbtn").activeSelf());
  EXPECT_FALSE(find("ui/charaterbtn").activeSelf());
  EXPECT_TRUE(find("ui/crossbtn").activeSelf());
  // Opening moves the camera 12 units to the right of the room's origin, which is why points must
  // be converted after this.
  EXPECT_EQ(camera().transform().position(), glm::vec3(12.0f, 0.0f, -10.0f));

  // The view now shows the game: the room's objects are found further left on the screen.
  const glm::vec2 toyScreen = screenOf(glm::vec2(toyAt));
  down(toyScreen);
  const glm::vec2 far = toyScreen + glm::vec2(300.0f, 200.0f);
  Input::current()->fingerMove(0, far.x, far.y);
  frames(2);
  up();
  seconds(0.5f);
  EXPECT_EQ(toy.transform().position(), toyAt) << "no drag while the game is open";
  EXPECT_EQ(camera().transform().position().x, 12.0f) << "no pan while the game is open";
  EXPECT_TRUE(tap(glm::vec2(door.transform().position())).empty());
  EXPECT_TRUE(childOn(door, 0)) << "no tap object while the game is open";
  EXPECT_TRUE(tap({2.0f, 1.0f}).empty()) << "the board does not open the game twice";

  EXPECT_EQ(tapButton("ui/crossbtn"), std::vector<int>{42});
  EXPECT_FALSE(flagsUp());
  EXPECT_FALSE(script->isOpen());
  EXPECT_FALSE(find("darts_game").activeSelf());
  EXPECT_TRUE(find("ui/settingbtn").activeSelf());
  EXPECT_TRUE(find("ui/charaterbtn").activeSelf());
  EXPECT_FALSE(find("ui/crossbtn").activeSelf());

  // Play is back: the door opens and the toy follows the finger.
  EXPECT_EQ(tap(glm::vec2(door.transform().position())), std::vector<int>{58});
  // The same kind of drag that had no effect during the game must move the toy now.
  drag(glm::vec2(toyAt), glm::vec2(toyAt) + glm::vec2(1.5f, 0.0f));
  EXPECT_NEAR(toy.transform().position().x, toyAt.x + 1.5f, 0.1f);
}

TEST_F(DartsTest, TheMarkerHopsWithinItsRangeWithoutRest) {
  openGame();
  auto& move = *marker().getComponent<taget_dart_move>();
  int goals = 0;
  float lastGoal = move.xPos;
  for (int i = 0; i < 180; ++i) {  // three seconds
    frames(1);
    const glm::vec3 p = marker().transform().localPosition();
    ASSERT_GE(p.x, taget_dart_move::kMinX - 1e-4f);
    ASSERT_LE(p.x, taget_dart_move::kMaxX + 1e-4f);
    ASSERT_GE(p.y, taget_dart_move::kMinY - 1e-4f);
    ASSERT_LE(p.y, taget_dart_move::kMaxY + 1e-4f);
    // A new goal is recognised by its x alone.
    if (move.xPos != lastGoal) goals++, lastGoal = move.xPos;
  }
  // Three seconds hold six half-second hops; asking for five allows for where in a hop the count
  // begins.
  EXPECT_GE(goals, 5);  // a new goal every half second
}

TEST_F(DartsTest, EachDartLandsWhereTheMarkerFrozeAndADoubleTapThrowsOne) {
  openGame();
  auto& move = *marker().getComponent<taget_dart_move>();
  std::vector<glm::vec3> landed;
  for (int dart = 0; dart < 3; ++dart) {
    // Longer than one half-second hop, so the marker has moved on before the next dart.
    seconds(0.8f);
    const std::size_t from = Audio::current()->played().size();
    const glm::vec2 at = screenOf(throwerPoint());
    down(at);
    // Read after the frame of the press, when the lock is already on; this is the place the dart
    // has to reach.
    const glm::vec3 frozen = marker().transform().position();
    EXPECT_TRUE(taget_dart_move::targetlock);
    EXPECT_EQ(markerAlpha(), 0.0f);
    EXPECT_FALSE(thrower().getComponent<Collider>()->enabled());
    up();
    down(at);  // the second tap of a double tap finds the thrower closed
    up();
    frames(3);
    EXPECT_EQ(marker().transform().position(), frozen) << "the marker stands still while the dart flies";
    EXPECT_FALSE(move.onetime);
    // With the taps and the three frames above, this makes 15 frames, or a quarter of a second,
    // since the press was handled.
    seconds(0.15f);

    ASSERT_EQ(collector().childCount(), std::size_t(dart + 1));
    SceneObject& thrown = collector().child(std::size_t(dart))->object();
    EXPECT_LT(glm::distance(thrown.transform().position(), frozen), 1e-4f) << dart;
    // One throw and one hit. A second dart from the double tap would add another 61.
    EXPECT_EQ(numberedSince(from), (std::vector<int>{61, 62}));
    EXPECT_FALSE(taget_dart_move::targetlock);
    EXPECT_NEAR(markerAlpha(), 172.0f / 255.0f, 1e-6f);
    EXPECT_TRUE(thrower().getComponent<Collider>()->enabled());
    auto& chips = *find("darts_game/wood_chips").getComponent<ParticleEffect>();
    EXPECT_TRUE(chips.isPlaying());
    EXPECT_LT(glm::distance(chips.transform().position(), frozen), 1e-4f);
    EXPECT_FLOAT_EQ(camera().orthographicSize, 5.0f);  // the zoom punch is over
    // The body of the dart is drawn in front of the rest of it.
    EXPECT_EQ(thrown.transform().child(0)->object().getComponent<Sprite>()->sortingOrder, 21);
    landed.push_back(thrown.transform().position());

    // The lock is already off; the marker gets two frames to pick up its movement again.
    frames(2);
    EXPECT_TRUE(move.onetime) << "the marker wanders again at once";
  }
  seconds(0.6f);
  for (std::size_t i = 0; i < landed.size(); ++i)
    EXPECT_EQ(collector().child(i)->object().transform().position(), landed[i]) << "darts stay where they landed";

  EXPECT_EQ(tapButton("ui/crossbtn"), std::vector<int>{42});
  frames(1);
  // The frame after closing lets the darts go before they are counted.
  EXPECT_EQ(collector().childCount(), 0u);
}

TEST_F(DartsTest, ClosingWithADartInTheAirLeavesTheNextGameReady) {
  openGame();
  seconds(0.6f);
  down(screenOf(throwerPoint()));
  up();
  // Makes sure that the dart is still in the air when the game is closed.
  ASSERT_TRUE(taget_dart_move::targetlock);
  tapButton("ui/crossbtn");
  // Longer than a whole flight, so a throw that went on after the close would have left its dart
  // in the collector.
  seconds(0.5f);
  EXPECT_EQ(collector().childCount(), 0u);
  EXPECT_FALSE(taget_dart_move::targetlock);

  openGame();
  // The throw had switched the collider off and hidden the marker. Both must be back although the
  // dart never landed.
  EXPECT_TRUE(thrower().getComponent<Collider>()->enabled());
  EXPECT_NEAR(markerAlpha(), 172.0f / 255.0f, 1e-6f);
  seconds(0.6f);
  down(screenOf(throwerPoint()));
  up();
  seconds(0.3f);
  EXPECT_EQ(collector().childCount(), 1u);
}

TEST_F(DartsTest, ARoomLeftWithTheGameOpenDoesNotHoldTheNextOne) {
  openGame();
  // The room goes without the cross button being pressed. The flags are static and would stay up
  // unless they are lowered along with the script.
  runtime_.engine().destroy(find("darts_script"));
  frames(1);
  EXPECT_FALSE(flagsUp());
}

TEST_F(DartsTest, AThrowerShortOfDartsIsReportedAndThrowsTheOnesItHas) {
  auto& t = *thrower().getComponent<throw_object>();
  // Only two darts are left to choose from. The checker must report this once, and play must still
  // go on.
  t.darts.resize(2);
  std::vector<std::string> problems;
  t.classInfo().validateAll(t, problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("darts:"), std::string::npos);

  openGame();
  for (int i = 0; i < 8; ++i) {
    down(screenOf(throwerPoint()));
    up();
    // Each dart lands and the thrower opens again before the next press; a press during a flight
    // would be ignored and the count would fall short of eight.
    seconds(0.3f);
  }
  ASSERT_EQ(collector().childCount(), 8u);
  // Thrown darts are copies of the two that remain, so no other name may appear.
  for (Transform* d : collector().children())
    EXPECT_TRUE(d->object().name() == "dart_red(Clone)" || d->object().name() == "dart_blue(Clone)")
        << d->object().name();
}

}  // namespace
}  // namespace playhouse::test
