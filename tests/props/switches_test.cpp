// Switches and state changers: what a tap switches, with which sound, and what comes back on re-enabling.
#include "props/room_fixture.h"

namespace playhouse::test {
namespace {

// Builds switches whose outcome can be read from outside: which object is shown, whether both
// effects run and whether the switch's own source sounds. Tests run a frame after makeSwitch
// before they tap, as the switch gets its source and listens for touches only once it has started.
class SwitchTest : public RoomFixture {
 protected:
  // A switch of 1x1 at `pos` with two objects (one shown, one hidden) and two looping effects.
  SwitcherObject& makeSwitch(bool particles, bool loop, glm::vec2 pos = {0, 0}, bool independent = true) {
    // Keeps the switch from coming alive until its flags and lists are filled; the scope closes on
    // return.
    Engine::LoadScope scope;
    SceneObject& o = object("switch", pos);
    sprite(o);
    box(o);
    SwitcherObject& s = o.addComponent<SwitcherObject>();
    s.isParticleSystemBased = particles;
    s.isParticleLoopBased = loop;
    s.isWorkingIndependently = independent;
    s.tappingSound = "fan";
    SceneObject& lit = object("lit", pos, &o);
    sprite(lit, {0.5f, 0.5f}, 1);
    // The two objects start in opposite states, so a tap that inverts each one shows "lit" and
    // hides "unlit".
    lit.setActive(false);
    SceneObject& unlit = object("unlit", pos, &o);
    sprite(unlit, {0.5f, 0.5f}, 1);
    // The order matters: lit() reads entry 0 and unlit() reads entry 1.
    s.arrayOfToTurnOn = {&lit, &unlit};
    // Each effect lasts 0.5 s and repeats only when the switch is a lasting one.
    for (int i = 0; i < 2; ++i)
      s.arrayOfParticleSystems.push_back(&effect(object("fx" + std::to_string(i), pos, &o), 0.5f, loop));
    return s;
  }
  static bool lit(SwitcherObject& s) { return s.arrayOfToTurnOn[0]->activeSelf(); }
  static bool unlit(SwitcherObject& s) { return s.arrayOfToTurnOn[1]->activeSelf(); }
  // True only if both effects play, so a false answer means that at least one has stopped.
  static bool effectsPlaying(SwitcherObject& s) {
    return s.arrayOfParticleSystems[0]->isPlaying() && s.arrayOfParticleSystems[1]->isPlaying();
  }
  static AudioSource& source(SwitcherObject& s) { return *s.audioSourceObject; }
};

// One row of the table: the two mode flags, then pairs of expected values after the first and the
// second tap. touchCount reads the other way round from its use here: false means on.
struct ModeCase {
  const char* label;
  bool particles, loop;
  // After the first tap and after the second.
  bool onAfter1, onAfter2;        // the switch's state (touchCount false)
  bool litAfter1, litAfter2;      // the first object of the list
  bool soundAfter1, soundAfter2;  // the switch's own source is sounding
  bool fxAfter1, fxAfter2;
};

class SwitchModeTest : public SwitchTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(SwitchModeTest, TwoTapsThroughTheTable) {
  const ModeCase& c = GetParam();
  SwitcherObject& s = makeSwitch(c.particles, c.loop);
  frames(1);
  // makeSwitch gives the switch no audio source, so this also proves that starting it provided
  // one; source() may be used only from here on.
  ASSERT_TRUE(s.audioSourceObject);
  EXPECT_FLOAT_EQ(source(s).volume, 0.3f);
  EXPECT_TRUE(s.object().getComponent<BoxCollider>()->isTrigger);

  tap({0, 0});
  EXPECT_EQ(!s.touchCount, c.onAfter1) << c.label;
  EXPECT_EQ(lit(s), c.litAfter1) << c.label;
  EXPECT_EQ(unlit(s), !c.litAfter1) << c.label;
  EXPECT_EQ(source(s).isPlaying(), c.soundAfter1) << c.label;
  EXPECT_EQ(effectsPlaying(s), c.fxAfter1) << c.label;
  tap({0, 0});
  EXPECT_EQ(!s.touchCount, c.onAfter2) << c.label;
  EXPECT_EQ(lit(s), c.litAfter2) << c.label;
  EXPECT_EQ(source(s).isPlaying(), c.soundAfter2) << c.label;
  EXPECT_EQ(effectsPlaying(s), c.fxAfter2) << c.label;
}

// In the first row, tap one gives on, lit and sounding, and tap two takes all three back. Particle
// rows never touch the object list, so "lit" stays hidden. The one-shot particle row never counts
// as on: both taps leave touchCount true while sound and effects play.
INSTANTIATE_TEST_SUITE_P(
    EveryMode, SwitchModeTest,
    ::testing::Values(ModeCase{"objects, lasting", false, true, true, false, true, false, true, false, false, false},
                      ModeCase{"objects, one-shot", false, false, true, false, true, false, false, false, false, false},
                      ModeCase{"particles, lasting", true, true, true, false, false, false, true, false, true, false},
                      ModeCase{"particles, one-shot", true, false, false, false, false, false, true, true, true,
                               true}));

// The objects are inverted by both taps, with sound or without: the first shows "lit" in silence,
// the second hides it and plays "fan" once. The play count is taken anew before each tap so that
// only that tap's clips are compared.
TEST_F(SwitchTest, AOneShotObjectSwitchSoundsOnlyWhileTheStoredMusicKeyHoldsOne) {
  SwitcherObject& s = makeSwitch(false, false);
  frames(1);
  std::size_t from = playCount();
  tap({0, 0});
  EXPECT_TRUE(clipsSince(from).empty());
  EXPECT_TRUE(lit(s));
  store::setInt("Music", 1);
  from = playCount();
  tap({0, 0});
  EXPECT_EQ(clipsSince(from), std::vector<std::string>{"fan"});
  EXPECT_FALSE(lit(s));
}

TEST_F(SwitchTest, AOneShotBurstReplaysOnEveryTapAndItsSoundEndsWithTheFirstEffect) {
  SwitcherObject& s = makeSwitch(true, false);
  frames(1);
  tap({0, 0});
  seconds(0.2f);
  tap({0, 0});  // the burst again; the first sequence still ends the sound at 0.5 s
  EXPECT_TRUE(source(s).isPlaying());
  // About 0.57 s have now passed since the first press but only about 0.33 s since the second. A
  // sound timed from the second burst would still be playing, so the silence shows that the first
  // one ended it.
  seconds(0.3f);
  EXPECT_FALSE(source(s).isPlaying());
  EXPECT_EQ(source(s).clip, "");
  EXPECT_TRUE(s.touchCount);
}

TEST_F(SwitchTest, TheHubFindsTheSwitchUnderAnotherColliderAndMissesBesideIt) {
  SwitcherObject& s = makeSwitch(false, true);
  item("cover", {0, 0}).isAllowToDrag = false;  // a play object lying over the switch, not draggable
  frames(1);
  // The switch reaches 0.5 from its centre, so 1.5 is clear of it. The tap at (0.3, 0.3) falls on
  // the corner of the cover's 0.6 box and well inside the switch.
  tap({1.5f, 0});
  EXPECT_FALSE(lit(s));
  tap({0.3f, 0.3f});
  EXPECT_TRUE(lit(s));
  EXPECT_FALSE(CameraController::stop);  // the touch ended
}

TEST_F(SwitchTest, NoSwitchingWhileTheUiFlagIsUpOrAnObjectIsDragged) {
  SwitcherObject& s = makeSwitch(false, true);
  Interactable& ball = item("ball", {3, 0});
  ground({0, -2}, 20);
  frames(1);
  // The flag is raised only for this tap and lowered again, so the next refusal can come from the
  // drag alone.
  GameManager::Instance().ForUI = true;
  tap({0, 0});
  EXPECT_FALSE(lit(s));
  GameManager::Instance().ForUI = false;

  press({3, 0});
  ASSERT_EQ(ItemMover::selectedItem.get(), &ball.object());
  // Finger 0 keeps holding the ball above the switch while finger 1 presses there.
  moveTo({0, 0});
  Input::current()->fingerDown(1, toScreen({0, 0}).x,
                               toScreen({0, 0}).y);  // a second finger: the hub sees only the first
  frames(1);
  EXPECT_FALSE(lit(s));
  Input::current()->fingerUp(1);
  release();
  seconds(0.5f);
  // The same tap works once nothing is held, which shows that the refusals came from the flag and
  // the drag and not from a dead switch.
  tap({0, 0});
  EXPECT_TRUE(lit(s));
}

// The tap leaves touchCount true, so the switch stays off; the direct call turns it on without any
// touch. Being on is not enough for the particles to return after re-enabling.
TEST_F(SwitchTest, ADependentSwitchIgnoresTapsButSwitchesOnCallAndReEnablingLeavesItsParticles) {
  SwitcherObject& s = makeSwitch(true, true, {0, 0}, false);
  frames(1);
  tap({0, 0});
  EXPECT_TRUE(s.touchCount);
  s.CustomCallFromOthers();
  EXPECT_FALSE(s.touchCount);
  EXPECT_TRUE(effectsPlaying(s));
  s.object().setActive(false);
  frames(1);
  s.object().setActive(true);
  frames(1);
  EXPECT_FALSE(effectsPlaying(s));  // disabling stopped them; an untapped switch does not bring them back
}

// The counterpart of the dependent switch above: here the on state came from a tap, so enabling
// the object again restores both sound and particles.
TEST_F(SwitchTest, ReEnablingATappedSwitchBringsItsSoundAndParticlesBack) {
  SwitcherObject& s = makeSwitch(true, true);
  frames(1);
  tap({0, 0});
  s.object().setActive(false);
  frames(1);
  EXPECT_FALSE(source(s).isPlaying());
  s.object().setActive(true);
  frames(2);
  EXPECT_TRUE(source(s).isPlaying());
  EXPECT_TRUE(effectsPlaying(s));
}

TEST_F(SwitchTest, AnAlreadyOnSwitchTurnsOffFirst) {
  SwitcherObject& s = makeSwitch(false, true);
  // Set after the switch is built but before its first frame, which is early enough for it to
  // start as on.
  s.isAlreadyOn = true;
  frames(1);
  EXPECT_FALSE(s.touchCount);
  tap({0, 0});
  EXPECT_TRUE(s.touchCount);
  EXPECT_TRUE(lit(s));  // inverted all the same: the scene decides what each object shows
}

// ---- state changers ----

class StateChangerTest : public RoomFixture {
 protected:
  // Makes a changer with three pictures or three animation states to step through, according to
  // the flag.
  StateChangerObject& changer(bool sprites) {
    Engine::LoadScope scope;
    SceneObject& o = object("changer", {0, 0});
    sprite(o);
    box(o);
    StateChangerObject& s = o.addComponent<StateChangerObject>();
    s.isSpriteBased = sprites;
    s.tappingSound = "tap";
    if (sprites) {
      for (const char* e : {"🙂", "😮", "😴"}) s.arrayOfSpritesToChangeWith.push_back(Picture::ofEmoji(e));
    } else {
      for (const char* clip : {"sit", "wave", "jump"}) {
        auto c = std::make_shared<AnimationClip>();
        c->name = clip;
        c->length = 1;
        // The clip is registered by name before the player is given its list, because the changer
        // and the player refer to clips by name only.
        addAnimationClip(c);
        s.arrayOfAnimatioinClips.push_back({clip, ""});
      }
      AnimationPlayer& p = o.addComponent<AnimationPlayer>();
      // The player gets the changer's own list, so every state the changer can ask for exists
      // there; the list must be full by now.
      p.clips = s.arrayOfAnimatioinClips;
    }
    return s;
  }
  static std::string shown(StateChangerObject& s) {
    if (s.isSpriteBased) return s.object().getComponent<Sprite>()->picture.emoji;
    return s.object().getComponent<AnimationPlayer>()->currentState();
  }
  // Registered clips are kept apart from the changer that uses them, so they are dropped after
  // each test and cannot reach the next one.
  void TearDown() override { forgetAnimationClips(); }
};

// The first tap shows entry 0 instead of stepping past it, as the changer starts with a plain
// rectangle. Four taps over three pictures give entries 0, 1, 2 and 0, with one sound each.
TEST_F(StateChangerTest, PicturesStepRoundAndWrap) {
  StateChangerObject& s = changer(true);
  frames(1);
  std::vector<std::string> seen;
  const std::size_t from = playCount();
  for (int i = 0; i < 4; ++i) {
    tap({0, 0});
    seen.push_back(shown(s));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"🙂", "😮", "😴", "🙂"}));
  EXPECT_EQ(clipsSince(from), std::vector<std::string>(4, "tap"));
}

// touchCount runs one ahead of the state on show: after two taps it is 2 while entry 1, "wave", is
// shown. Re-enabling must show that entry again without counting, or the third tap would miss
// "jump".
TEST_F(StateChangerTest, AnimationStatesStepRoundAndReEnablingShowsTheLastOneAgain) {
  StateChangerObject& s = changer(false);
  frames(1);
  tap({0, 0});
  tap({0, 0});
  EXPECT_EQ(shown(s), "wave");
  s.object().setActive(false);
  frames(1);
  s.object().setActive(true);
  frames(1);
  EXPECT_EQ(shown(s), "wave");
  EXPECT_EQ(s.touchCount, 2);
  tap({0, 0});
  EXPECT_EQ(shown(s), "jump");
}

TEST_F(StateChangerTest, ALoopSoundIsToggledByTapsAndComesBackOnReEnabling) {
  StateChangerObject& s = changer(true);
  s.isLopping = true;
  s.tappingSound = "fan";
  frames(1);
  // The changer is built without a source, so it is fetched only after the first frame.
  AudioSource& a = *s.object().getComponent<AudioSource>();
  tap({0, 0});
  EXPECT_TRUE(a.isPlaying());
  s.object().setActive(false);
  frames(1);
  s.object().setActive(true);
  frames(2);
  EXPECT_TRUE(a.isPlaying());
  tap({0, 0});
  EXPECT_FALSE(a.isPlaying());
}

// While the mini-game flag is up a tap leaves the count at 0. Press and release are then split so
// that the camera can be checked while the finger is down; together they count once.
TEST_F(StateChangerTest, FlagsHoldTheStateAndTheCameraIsFreedOnRelease) {
  StateChangerObject& s = changer(true);
  frames(1);
  GameManager::Instance().ForMiniGame = true;
  tap({0, 0});
  EXPECT_EQ(s.touchCount, 0);
  GameManager::Instance().ForMiniGame = false;
  press({0, 0});
  EXPECT_TRUE(CameraController::stop);
  release();
  EXPECT_FALSE(CameraController::stop);
  EXPECT_EQ(s.touchCount, 1);
}

}  // namespace
}  // namespace playhouse::test

namespace playhouse::test {
namespace {

TEST_F(SwitchTest, ASwitchMadeDependentAfterSubscribingLeavesTheHubWhenItGoes) {
  SwitcherObject& s = makeSwitch(false, true);
  frames(1);
  // The switch subscribed in the frame before, while it was still independent. Leaving the hub
  // must therefore not depend on the flag's present value.
  s.isWorkingIndependently = false;
  engine().destroy(s.object());
  frames(1);
  EXPECT_EQ(MainScript::OnMouseDown.size(), 1u);  // the dragger's alone
  // Makes the hub call its listeners after the switch is gone; a leftover subscription would reach
  // a destroyed object.
  tap({0, 0});
}

}  // namespace
}  // namespace playhouse::test
