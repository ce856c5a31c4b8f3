// The stored music and sound switches, the numbered sounds and the music holder, driven by taps
// on the two switch buttons of a small fixture scene.
#include <algorithm>

#include "support/hub_fixture.h"

namespace playhouse::test {
namespace {

const glm::vec2 kSoundButton{1500, 900};
const glm::vec2 kMusicButton{1750, 900};

// The constructor defines only the clips. Each test calls build() itself, so that it can put
// values in the store first and see how a launch reads them.
class SoundSwitches : public HubTest {
 protected:
  SoundSwitches() {
    ph::audio::setSounds(ph::Json::parse(R"({
      "music": {"waveform": "triangle", "frequency": 330, "duration": 4.0},
      "click": {"waveform": "square", "frequency": 1200, "duration": 0.05},
      "voice": {"waveform": "sine", "frequency": 600, "duration": 4.0}})"),
                         "");
  }

  // The scene: the music holder, the keeper with its 65 numbered sounds, and the two buttons.
  void build() {
    {
      ph::Engine::LoadScope scope;  // fields are set before anything is created, as the loader does
      buildObjects();
    }
    // Must come after the scope has closed: this first frame is where the finished scene starts to
    // run.
    frames();
  }
  void buildObjects() {
    music = &musicHolder("music");
    ph::SceneObject& keeperObject = object("numbered");
    // The loop index becomes the sound's number: sound_0 to sound_64 are created in order, and the
    // list filled below from the children keeps that order, so sounds[16] is sound_16.
    for (int i = 0; i < 65; ++i) {
      auto& src = object("sound_" + std::to_string(i), &keeperObject).addComponent<ph::AudioSource>();
      // One source alone carries the "click" clip, so counting plays of that clip counts the
      // confirmation click and nothing else.
      src.clip = i == sound_controller::kClick ? "click" : "voice";
      src.playOnAwake = false;
    }
    keeper = &keeperObject.addComponent<sound_controller>();
    for (ph::Transform* c : keeperObject.transform().children())
      keeper->sounds.push_back(c->object().getComponent<ph::AudioSource>());
    keeper->musicon = ph::Picture::ofEmoji("M+");
    keeper->musicoff = ph::Picture::ofEmoji("M-");
    keeper->soundon = ph::Picture::ofEmoji("S+");
    keeper->soundoff = ph::Picture::ofEmoji("S-");

    ph::SceneObject& c = canvas();
    // The target string gives the object path, then the class and the method to call, so renaming
    // the "numbered" object or either method would disconnect the buttons.
    button(c, "sound_button", kSoundButton).onClick = {"/numbered:sound_controller.soundclick"};
    button(c, "music_button", kMusicButton).onClick = {"/numbered:sound_controller.musicclick"};
    keeper->soundsp = &icon(c.transform().find("sound_button")->object());
    keeper->musicssp = &icon(c.transform().find("music_button")->object());
  }

  ph::Image& icon(ph::SceneObject& buttonObject) {
    ph::SceneObject& o = object("icon", &buttonObject);
    auto& r = o.addComponent<ph::RectPlacement>();
    r.size = {100, 100};
    auto& image = o.addComponent<ph::Image>();
    // The icon lies over its button; it must not take the touch, or the taps would not reach the
    // button.
    image.raycastTarget = false;
    return image;
  }

  BgSoundController& musicHolder(const std::string& name) {
    ph::SceneObject& o = object(name);
    auto& src = o.addComponent<ph::AudioSource>();
    src.clip = "music";
    src.loop = true;
    auto& holder = o.addComponent<BgSoundController>();
    holder.audioSource = &src;
    return holder;
  }

  // There is no range check, so i must be from 0 to 64 and build() must have run.
  ph::AudioSource& sound(int i) { return *keeper->sounds[std::size_t(i)]; }
  // Counts starts in the play history, not voices now sounding, so a 0.05 s click still counts
  // long after it ended. The frame given is included: a play in fromFrame itself counts.
  int playsOf(const std::string& clip, long fromFrame = 0) const {
    const auto& p = audio->played();
    return int(std::count_if(p.begin(), p.end(),
                             [&](const ph::PlayRecord& r) { return r.clip == clip && r.frame >= fromFrame; }));
  }
  long frameNow() { return engine.time().frameCount; }
  void tapAt(glm::vec2 p) { tap(p.x, p.y); }

  BgSoundController* music = nullptr;
  sound_controller* keeper = nullptr;
};

TEST_F(SoundSwitches, AFirstLaunchStoresOnForAllThreeKeysAndPlays) {
  build();
  for (const char* key : {"sound_on", "music_on", "vibration_on"}) EXPECT_EQ(store->getString(key), "on") << key;
  frames();
  EXPECT_FLOAT_EQ(ph::audio::masterVolume(), 1.0f);
  EXPECT_TRUE(music->audioSource->isPlaying());
  EXPECT_FLOAT_EQ(music->audioSource->volume, 1.0f);
  // The two exemptions keep this source audible when the master volume goes to 0, which is how the
  // sound switch silences the rest.
  EXPECT_TRUE(music->audioSource->ignoreListenerVolume);
  EXPECT_TRUE(music->audioSource->ignoreListenerPause);
  EXPECT_TRUE(sound(42).ignoreListenerVolume);
  EXPECT_TRUE(sound(42).ignoreListenerPause);
  EXPECT_EQ(keeper->soundsp->picture, keeper->soundon);
  EXPECT_EQ(keeper->musicssp->picture, keeper->musicon);
  keeper->playsound(16);
  EXPECT_TRUE(sound(16).isPlaying());
  // Showing the stored state at launch must not sound like a press of the button.
  EXPECT_EQ(playsOf("click"), 0);
}

TEST_F(SoundSwitches, SwitchingSoundsOffClicksOnceThenSilencesAllButMusicAndTheClick) {
  build();
  frames();
  keeper->playsound(16);
  // Taken before the tap, so the click made by the tap falls inside the counted range.
  const long before = frameNow();
  tapAt(kSoundButton);
  EXPECT_EQ(store->getString("sound_on"), "off");
  EXPECT_EQ(playsOf("click", before), 1);  // the confirmation click
  EXPECT_EQ(keeper->soundsp->picture, keeper->soundoff);
  EXPECT_FLOAT_EQ(ph::audio::masterVolume(), 1.0f);  // not yet: the click is heard first
  // At 60 frames a second 17 frames are about 0.283 s, just short of the 0.3 s delay; the two
  // frames further down bring it to about 0.317 s, just past it.
  frames(17);
  EXPECT_FLOAT_EQ(ph::audio::masterVolume(), 1.0f);
  frames(2);  // 0.3 s after the tap
  EXPECT_FLOAT_EQ(ph::audio::masterVolume(), 0.0f);
  seconds(1.0f);
  EXPECT_FLOAT_EQ(ph::audio::masterVolume(), 0.0f);
  EXPECT_EQ(playsOf("click", before), 1);  // the later runs of the delay do not click again
  EXPECT_TRUE(music->audioSource->isPlaying());

  // Everything else is silent now; the music and sound 42 are exempt from the master volume.
  bool voicePlaying = false;
  // The voice started before the tap lasts 4 s, so it is still in the list here. A silenced voice
  // stays there with volume 0 and is not removed.
  for (const auto& v : audio->playing()) {
    if (v.clip == "voice") {
      voicePlaying = true;
      EXPECT_FLOAT_EQ(v.volume, 0.0f);
    }
    if (v.clip == "music") {
      EXPECT_GT(v.volume, 0.0f);
    }
  }
  // Without this check the loop above would pass even if no voice had been found.
  EXPECT_TRUE(voicePlaying);

  // With sounds off a numbered sound is stopped, not played.
  keeper->playsound(16);
  EXPECT_FALSE(sound(16).isPlaying());
}

TEST_F(SoundSwitches, SwitchingSoundsOnMakesNoClickAndRestoresTheVolumeAtOnce) {
  build();
  frames();
  tapAt(kSoundButton);
  // Longer than the 0.3 s delay, so the volume has reached 0 before the switch goes back on.
  seconds(0.5f);
  ASSERT_FLOAT_EQ(ph::audio::masterVolume(), 0.0f);
  const long before = frameNow();
  // The press is made by hand, not with tapAt, to control exactly how many frames pass between the
  // release and the checks.
  input->fingerDown(0, kSoundButton.x, kSoundButton.y);
  frames();
  input->fingerUp(0);
  frames();  // the click runs in this frame's input stage, the keeper's update follows
  EXPECT_EQ(store->getString("sound_on"), "on");
  EXPECT_FLOAT_EQ(ph::audio::masterVolume(), 1.0f);
  EXPECT_EQ(playsOf("click", before), 0);
  EXPECT_EQ(keeper->soundsp->picture, keeper->soundon);
  EXPECT_FALSE(keeper->playlmusic);
  // A further second shows that no leftover run of the delay turns the volume down again.
  seconds(1.0f);
  EXPECT_FLOAT_EQ(ph::audio::masterVolume(), 1.0f);
}

TEST_F(SoundSwitches, MusicOffSilencesOnlyTheMusicSourceWhichPlaysOn) {
  build();
  frames();
  const long before = frameNow();
  tapAt(kMusicButton);
  EXPECT_EQ(store->getString("music_on"), "off");
  EXPECT_EQ(playsOf("click", before), 1);  // sounds are on: the music button clicks
  // The switch works through the source's own volume, because the master volume does not reach
  // this source. It keeps playing, so switching back on needs no restart.
  EXPECT_FLOAT_EQ(music->audioSource->volume, 0.0f);
  EXPECT_TRUE(music->audioSource->isPlaying());
  EXPECT_EQ(keeper->musicssp->picture, keeper->musicoff);
  EXPECT_FLOAT_EQ(ph::audio::masterVolume(), 1.0f);
  tapAt(kMusicButton);
  EXPECT_EQ(store->getString("music_on"), "on");
  EXPECT_FLOAT_EQ(music->audioSource->volume, 1.0f);
}

TEST_F(SoundSwitches, BothStoredOffAtLaunchShowOffAndEachButtonNeedsTwoTaps) {
  // Both values must be stored before build(), since the launch reads them.
  store->setString("sound_on", "off");
  store->setString("music_on", "off");
  build();
  EXPECT_EQ(keeper->soundsp->picture, keeper->soundoff);
  EXPECT_EQ(keeper->musicssp->picture, keeper->musicoff);
  EXPECT_FLOAT_EQ(music->audioSource->volume, 0.0f);

  tapAt(kSoundButton);
  tapAt(kMusicButton);
  EXPECT_EQ(store->getString("sound_on"), "off");  // the first taps store "off" again
  EXPECT_EQ(store->getString("music_on"), "off");
  // After the first taps both counters stand at 2, the value that goes with "off"; the next tap on
  // each button then stores "on".
  EXPECT_EQ(sound_controller::son, 2);
  EXPECT_EQ(sound_controller::mus, 2);
  tapAt(kSoundButton);
  tapAt(kMusicButton);
  EXPECT_EQ(store->getString("sound_on"), "on");
  EXPECT_EQ(store->getString("music_on"), "on");
  frames();
  EXPECT_FLOAT_EQ(ph::audio::masterVolume(), 1.0f);
  EXPECT_FLOAT_EQ(music->audioSource->volume, 1.0f);
}

// The third case besides "on" and "off": neither icon is assigned, so both pictures stay empty,
// and a numbered sound does not play either.
TEST_F(SoundSwitches, AValueOtherThanOnOrOffLeavesAudioAndIconsAlone) {
  store->setString("sound_on", "maybe");
  store->setString("music_on", "maybe");
  build();
  EXPECT_EQ(store->getString("sound_on"), "maybe");  // not empty: no default is stored
  EXPECT_TRUE(keeper->soundsp->picture.empty());
  EXPECT_TRUE(keeper->musicssp->picture.empty());
  keeper->playsound(16);
  EXPECT_FALSE(sound(16).isPlaying());
}

TEST_F(SoundSwitches, TheDelayDoesNotPileUpWhileGameTimeStandsStill) {
  build();
  tapAt(kSoundButton);
  // Set after the tap, so the delay has already begun when game time stops.
  engine.time().timeScale = 0;  // a popup stops the game
  // At 60 frames a second this is 2 s of real frames, far more than the 0.3 s delay, yet the
  // volume must not change.
  frames(120);
  // One run waits for game time; none is started behind it.
  EXPECT_FLOAT_EQ(ph::audio::masterVolume(), 1.0f);
  engine.time().timeScale = 1;
  // Just over one delay: enough for the single waiting run to finish.
  seconds(0.35f);
  EXPECT_FLOAT_EQ(ph::audio::masterVolume(), 0.0f);
}

// The time scale while the switch is worked: in play, and behind a popup that stops game time.
class SoundSwitchesAtTimeScale : public SoundSwitches, public ::testing::WithParamInterface<float> {};

// Taps off, on and off again within one delay. The icon and the click must follow each tap at
// once, without waiting for the earlier run, in play as well as with game time stopped.
TEST_P(SoundSwitchesAtTimeScale, SwitchingOffAgainWhileAnEarlierDelayRunsShowsOffAndClicksAtOnce) {
  build();
  engine.time().timeScale = GetParam();
  const long before = frameNow();
  tapAt(kSoundButton);  // off: the first run waits 0.3 s
  tapAt(kSoundButton);  // on again
  EXPECT_EQ(keeper->soundsp->picture, keeper->soundon);
  tapAt(kSoundButton);  // off again, well inside the first run
  EXPECT_EQ(store->getString("sound_on"), "off");
  EXPECT_EQ(keeper->soundsp->picture, keeper->soundoff);
  // One click for each switch to off; the switch to on between them makes none.
  EXPECT_EQ(playsOf("click", before), 2);
  // Changes nothing in the run at scale 1; in the run at scale 0 it lets the halted delay go on,
  // so both end with the same checks.
  engine.time().timeScale = 1;
  seconds(0.35f);
  EXPECT_FLOAT_EQ(ph::audio::masterVolume(), 0.0f);
  EXPECT_EQ(playsOf("click", before), 2);
}

INSTANTIATE_TEST_SUITE_P(PlayAndPopup, SoundSwitchesAtTimeScale, ::testing::Values(1.0f, 0.0f));

// Valid numbers are 0 to 64, so 65 is the first one past the end and -1 the last one before the
// start.
TEST_F(SoundSwitches, ANumberOutsideTheListPlaysNothing) {
  build();
  keeper->playsound(65);
  keeper->playsound(-1);
  keeper->stopsound(99);
  // This pair takes a sound's number and works on its mute flag, so sound 3 is muted here and
  // unmuted by the call below, with no play started.
  keeper->stopallsounds(3);
  EXPECT_TRUE(sound(3).mute);
  keeper->playallsounds(3);
  EXPECT_FALSE(sound(3).mute);
  frames();
  EXPECT_EQ(playsOf("voice"), 0);
}

TEST_F(SoundSwitches, ASecondMusicHolderRemovesItselfAndTheFirstPlaysOn) {
  build();
  seconds(0.5f);
  // About 0.5 s into a 4 s clip, so the loop cannot wrap round before the later comparison, and a
  // greater time proves that it played on.
  const float at = music->audioSource->time();
  {
    // The second holder is added the way a scene load would add it, with its fields set before it
    // starts and finds the first one in place.
    ph::Engine::LoadScope scope;
    musicHolder("music_again");
  }
  frames();
  EXPECT_EQ(BgSoundController::instance.get(), music);
  EXPECT_EQ(engine.find("music_again"), nullptr);
  EXPECT_GT(music->audioSource->time(), at);  // not restarted
  int musicVoices = 0;
  // The comparison adds 1 or 0, so this counts the voices playing the music.
  for (const auto& v : audio->playing()) musicVoices += v.clip == "music";
  EXPECT_EQ(musicVoices, 1);
  EXPECT_TRUE(music->object().persistent());
}

// Needs no scene or fixture: it checks the real sounds file in the content folder, not the small
// clip sets the other tests define.
TEST(SoundContent, EveryNumberedClipAndTheMusicAreInTheSoundsFile) {
  const auto problems = ph::audio::checkSounds(PH_CONTENT_DIR);
  // Each problem becomes a failure of its own, so one run lists them all.
  for (const auto& p : problems) ADD_FAILURE() << p;
  ph::audio::loadSounds(PH_CONTENT_DIR);
  for (const char* clip :
       {"click", "music_loop", "girl_voice_1", "boy_voice_3", "door_open", "water_tap", "washing_machine"})
    EXPECT_GT(ph::audio::clipLength(clip), 0.0f) << clip;
}

}  // namespace
}  // namespace playhouse::test
