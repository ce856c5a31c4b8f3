/*
 * Drives audio sources through an engine in fixed frames and checks which voices sound, at what
 * gain and position, and what the play log and dump record. The fixture-based tests run on the
 * silent backend, where voice time moves with the frames, so positions and ends can be computed
 * exactly. The device tests pick an SDL driver through the environment before installing audio,
 * then look at voice states or at samples written to a file. The sound table and master settings
 * are set through free functions, outside the engine, so the fixture empties the table after a
 * test.
 */
#include "platform/audio/audio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/core/codec.h"
#include "platform/core/log.h"
#include "support/scratch_dir.h"

namespace ph::test {
namespace {

using ph::Json;

// At this step 6 frames make 0.1 s, the length of "tick", and 30 frames make 0.5 s, the length of
// "hum"; the frame counts in the tests rest on that.
constexpr float kDt = 1.0f / 60.0f;

class AudioTest : public ::testing::Test {
 protected:
  // Classes are registered and audio installed before a test adds a source. The second
  // clearCapture gives the tests an empty log, so whatever loading the table has logged cannot be
  // counted as theirs.
  void SetUp() override {
    ph::log::clearCapture();
    ph::registerAudioClasses();
    audio = &ph::Audio::install(engine);
    const auto problems = ph::audio::setSounds(Json::parse(R"({
      "tick": {"waveform": "square", "frequency": 880, "duration": 0.1},
      "hum": {"waveform": "sine", "frequency": 220, "duration": 0.5},
      "song": {"waveform": "triangle", "notes": [{"note": "C4", "duration": 0.25}, {"note": "E4", "duration": 0.25}]},
      "buzz": {"waveform": "sawtooth", "frequency": 100, "duration": 0.2}
    })"),
                                               "");
    ASSERT_EQ(problems.size(), 1u);  // "buzz" is broken on purpose
    ph::log::clearCapture();
  }
  // The sound table is set by a free function and outlives the engine, so it is emptied here to
  // keep these clips out of the next test.
  void TearDown() override { ph::audio::setSounds(Json::object(), ""); }

  // The clip is assigned after addComponent, when a source on a live object has already awoken
  // with an empty clip. So playOnAwake starts nothing and a test calls play() itself; setting the
  // clip earlier would add entries to played().
  ph::AudioSource& source(const std::string& name, const std::string& clip = "", ph::Transform* parent = nullptr) {
    auto& s = engine.createObject(name, parent).addComponent<ph::AudioSource>();
    s.clip = clip;
    return s;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(kDt);
  }
  // Returns copies taken at the moment of the call, so a test asks again after running frames. The
  // path must match exactly: siblings of one name carry an index such as /speaker[0], and plain
  // /speaker would not find them.
  std::vector<ph::VoiceState> voicesOf(const std::string& path) const {
    std::vector<ph::VoiceState> out;
    for (const auto& v : audio->playing())
      if (v.source == path) out.push_back(v);
    return out;
  }

  ph::Engine engine;
  ph::Audio* audio = nullptr;
};

// The master volume and pause against plain and exempt sources, set before or after the voice starts.
struct MatrixCase {
  float master;
  bool pause;
  bool ignoreVolume;
  bool ignorePause;
  // 0.5 times the master, or plain 0.5 when ignoreVolume is set: a master of 0.4 gives 0.2, or 0.5
  // with the exemption.
  float gain;  // of a source at volume 0.5
  // True when pause is set without ignorePause; the volume exemption has no say in it.
  bool held;
};

// Takes the parameter through WithParamInterface because AudioTest already derives from
// ::testing::Test; TestWithParam would bring in a second Test base.
class AudioMatrix : public AudioTest, public ::testing::WithParamInterface<MatrixCase> {};

TEST_P(AudioMatrix, MasterVolumeAndPauseAgainstExemptions) {
  const MatrixCase& c = GetParam();
  ph::AudioSource& before = source("before", "hum");
  ph::AudioSource& after = source("after", "hum");
  for (ph::AudioSource* s : {&before, &after}) {
    s->volume = 0.5f;
    s->ignoreListenerVolume = c.ignoreVolume;
    s->ignoreListenerPause = c.ignorePause;
  }
  // No frame runs between the two plays, so both voices get the same six frames. One has to pick
  // up master settings changed while it sounds, the other has to start under them.
  before.play();
  ph::audio::setMasterVolume(c.master);
  ph::audio::setMasterPause(c.pause);
  after.play();
  frames(6);  // 0.1 s

  for (const char* path : {"/before", "/after"}) {
    SCOPED_TRACE(path);
    const auto v = voicesOf(path);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_FLOAT_EQ(v[0].volume, c.gain);
    EXPECT_EQ(v[0].paused, c.held);
    // The pause is set before the first frame, so a held voice has not moved from 0; a free one
    // has gone 6/60 = 0.1 s.
    EXPECT_NEAR(v[0].time, c.held ? 0.0f : 0.1f, 1e-4f);
  }
  // A voice that is held or at gain 0 still counts as playing; neither state ends it.
  EXPECT_TRUE(before.isPlaying());
  EXPECT_TRUE(after.isPlaying());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AudioMatrix,
    ::testing::Values(MatrixCase{1, false, false, false, 0.5f, false}, MatrixCase{0, false, false, false, 0.0f, false},
                      MatrixCase{0, false, true, false, 0.5f, false},
                      MatrixCase{0.4f, false, false, false, 0.2f, false}, MatrixCase{1, true, false, false, 0.5f, true},
                      MatrixCase{1, true, false, true, 0.5f, false}, MatrixCase{0, true, false, false, 0.0f, true},
                      MatrixCase{0, true, true, false, 0.5f, true}, MatrixCase{0, true, false, true, 0.0f, false},
                      MatrixCase{0, true, true, true, 0.5f, false}));

// The pause lasts 120 frames, 2 s, far beyond the clip's 0.5 s, so a voice that kept counting
// would be gone. After it, 17 frames reach 0.2 + 17/60 = 0.483 s and the 18th reaches 0.5 s, where
// the voice ends.
TEST_F(AudioTest, AHeldVoiceResumesWhereItStoodAndEndsLater) {
  ph::AudioSource& s = source("s", "hum");  // 0.5 s
  s.play();
  frames(12);  // 0.2 s
  ph::audio::setMasterPause(true);
  frames(120);
  ASSERT_TRUE(s.isPlaying());
  EXPECT_NEAR(s.time(), 0.2f, 1e-4f);
  ph::audio::setMasterPause(false);
  frames(17);
  EXPECT_TRUE(s.isPlaying());
  frames(1);  // 0.3 s more
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioTest, AClipEndsAfterItsLengthInRealTimeEvenWhenGameTimeStands) {
  // A time scale of 0 stops game time, yet 29 frames bring the voice to 0.483 s and the 30th ends
  // it at 0.5 s. An ended source reports time 0, not the clip's length.
  engine.time().timeScale = 0;
  ph::AudioSource& s = source("s", "hum");
  s.play();
  frames(29);
  EXPECT_TRUE(s.isPlaying());
  frames(1);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(s.time(), 0.0f);
}

// Mute acts on the gain alone, so the position still reaches 0.1 s. Both mute and volume are
// changed after play() and show up in the voice after the next frames, without a restart.
TEST_F(AudioTest, MuteSilencesAVoiceThatGoesOn) {
  ph::AudioSource& s = source("s", "hum");
  s.play();
  s.mute = true;
  frames(6);
  ASSERT_EQ(voicesOf("/s").size(), 1u);
  EXPECT_EQ(voicesOf("/s")[0].volume, 0.0f);
  EXPECT_NEAR(s.time(), 0.1f, 1e-4f);
  s.mute = false;
  s.volume = 0.25f;
  frames(1);
  EXPECT_FLOAT_EQ(voicesOf("/s")[0].volume, 0.25f);
}

TEST_F(AudioTest, OneShotsOverlapEachOtherAndTheClip) {
  ph::AudioSource& s = source("effects", "hum");
  s.play();
  frames(1);
  s.playOneShot("tick");
  s.playOneShot("tick", 0.5f);
  s.play();  // restarting the clip cuts no one-shot
  // Two ticks and one hum: the second play() replaced the first clip voice. The log still counts
  // four entries, because it records starts and not what sounds now.
  EXPECT_EQ(voicesOf("/effects").size(), 3u);
  ASSERT_EQ(audio->played().size(), 4u);
  // Entries 1 and 2 are the two ticks, started without a frame between them. The logged volume is
  // the one-shot's scale times the source's volume, 0.5 * 1 for the second.
  EXPECT_EQ(audio->played()[1].frame, audio->played()[2].frame);
  EXPECT_FLOAT_EQ(audio->played()[2].volume, 0.5f);

  frames(6);  // 0.1 s: both ticks are over, the clip goes on
  const auto v = voicesOf("/effects");
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].clip, "hum");
  EXPECT_FALSE(v[0].oneShot);

  s.playOneShot("tick");
  s.stop();  // stops the one-shots too
  EXPECT_FALSE(s.isPlaying());
  EXPECT_TRUE(audio->playing().empty());
}

// With looping on, the position wraps at the clip's length: 0.75 s into a 0.5 s clip reads 0.25 s.
// A play() after setClip replaces the looping voice instead of adding one, and begins at 0 with
// the loop flag kept.
TEST_F(AudioTest, ALoopRunsOnUntilItIsReplacedFromTheBeginning) {
  ph::AudioSource& s = source("loop");
  s.loop = true;
  s.setClip("hum");
  s.play();
  frames(45);  // 0.75 s: past the 0.5 s clip
  ASSERT_TRUE(s.isPlaying());
  EXPECT_NEAR(s.time(), 0.25f, 1e-3f);

  s.setClip("song");
  s.play();
  const auto v = voicesOf("/loop");
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].clip, "song");
  EXPECT_TRUE(v[0].loop);
  EXPECT_EQ(s.time(), 0.0f);
  // The length of a clip made of notes is their sum, 0.25 + 0.25 s.
  EXPECT_FLOAT_EQ(s.length(), 0.5f);

  s.stop();
  s.setClip("");
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(s.length(), 0.0f);
}

// An empty clip is a valid state, not a missing sound, so nothing about it may reach the log.
TEST_F(AudioTest, StopWithNothingPlayingDoesNothing) {
  ph::AudioSource& s = source("idle");
  s.stop();
  s.setClip("");
  s.stop();
  frames(1);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(s.time(), 0.0f);
  EXPECT_TRUE(ph::log::captured().empty());
}

TEST_F(AudioTest, AMissingOrBrokenClipPlaysNothingAndIsNamedOnce) {
  ph::AudioSource& music = source("music", "hum");
  music.play();
  ph::AudioSource& s = source("s", "nope");
  // "nope" is asked for nine times, by two sources and through both play calls, yet must be logged
  // once; otherwise a sound requested repeatedly would flood the log.
  for (int i = 0; i < 3; ++i) {
    s.play();
    s.playOneShot("nope");
    s.playOneShot("buzz");
    music.playOneShot("nope");
    frames(1);
  }
  EXPECT_FALSE(s.isPlaying());
  EXPECT_TRUE(music.isPlaying());  // what was sounding goes on
  // The one entry is the music's own play(); a request that fails to start leaves no trace in
  // played().
  ASSERT_EQ(audio->played().size(), 1u);
  int lines = 0;
  for (const auto& l : ph::log::captured()) lines += l.text.find("\"nope\"") != std::string::npos;
  EXPECT_EQ(lines, 1);
  EXPECT_TRUE(ph::log::contains("cannot play \"buzz\" on /s: unknown waveform \"sawtooth\""));

  // The content checker's rule names both.
  std::vector<std::string> problems;
  // validateAll appends to the list, so the three calls add up: one problem for "nope", one for
  // "buzz", none for "hum".
  ph::AudioSource::staticClass().validateAll(s, problems);
  s.clip = "buzz";
  ph::AudioSource::staticClass().validateAll(s, problems);
  ph::AudioSource::staticClass().validateAll(music, problems);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0], "clip: no sound \"nope\" in sounds.json");
  EXPECT_NE(problems[1].find("clip: the sound \"buzz\" cannot be played: unknown waveform"), std::string::npos);
}

TEST_F(AudioTest, PlayOnAwakeFollowsTheSourceBeingLive) {
  auto& o = engine.createObject("music");
  // The object is switched off before the source is added, so clip and loop are in place by the
  // time it goes live. Going live starts the clip at once, without a frame.
  o.setActive(false);
  auto& s = o.addComponent<ph::AudioSource>();
  s.clip = "song";
  s.loop = true;
  o.setActive(true);
  EXPECT_TRUE(s.isPlaying());
  o.setActive(false);
  EXPECT_FALSE(s.isPlaying());
  s.play();  // a source plays only while it is live
  s.playOneShot("tick");
  EXPECT_FALSE(s.isPlaying());
  s.playOnAwake = false;
  o.setActive(true);
  EXPECT_FALSE(s.isPlaying());
  s.play();
  // Destroying the object has to end its voice as well; the check follows a frame, so it does not
  // ask for the voice to be gone straight after destroy().
  engine.destroy(o);
  frames(1);
  EXPECT_TRUE(audio->playing().empty());
}

TEST_F(AudioTest, TheAppInTheBackgroundHoldsEveryVoice) {
  ph::AudioSource& s = source("exempt", "hum");
  // This exemption covers the master pause but not the app's own pause, so the voice stays at 0
  // until the app resumes and then runs its six frames.
  s.ignoreListenerPause = true;
  s.play();
  engine.setAppPaused(true);
  frames(6);
  EXPECT_EQ(s.time(), 0.0f);
  engine.setAppPaused(false);
  frames(6);
  EXPECT_NEAR(s.time(), 0.1f, 1e-4f);
}

// Gives bare names, yet the dump below expects paths like /room/speaker, so the audio section does
// not take its source paths from this context.
struct Paths : ph::WriteContext {
  std::string pathOf(const ph::SceneObject& o) const override { return o.name(); }
};

TEST_F(AudioTest, TheDumpListsPlaysWithFramesAndWhatSoundsNow) {
  auto& room = engine.createObject("room");
  ph::AudioSource& first = source("speaker", "tick");
  // A second root object named "speaker" makes the first one's path /speaker[0]; the one inside
  // the room has no namesake beside it and needs no index.
  source("speaker", "hum");
  ph::AudioSource& inRoom = source("speaker", "song", &room.transform());
  frames(2);
  first.play();
  frames(1);
  inRoom.loop = true;
  inRoom.play();
  // No frame follows, so the dump must work out the current gain itself: 1 * 0.5. The 0.1 s tick
  // is one frame old and is still listed as playing.
  ph::audio::setMasterVolume(0.5f);

  Json root;
  audio->dumpState(root, Paths{});
  const Json& a = root["audio"];
  EXPECT_EQ(a["backend"], "silent");
  EXPECT_EQ(a["masterVolume"], 0.5);
  EXPECT_EQ(a["masterPause"], false);
  ASSERT_EQ(a["played"].size(), 2u);
  EXPECT_EQ(a["played"][0]["frame"], 2);
  EXPECT_EQ(a["played"][0]["source"], "/speaker[0]");
  EXPECT_EQ(a["played"][0]["clip"], "tick");
  EXPECT_EQ(a["played"][1]["frame"], 3);
  EXPECT_EQ(a["played"][1]["source"], "/room/speaker");
  ASSERT_EQ(a["playing"].size(), 2u);
  EXPECT_EQ(a["playing"][1]["clip"], "song");
  EXPECT_EQ(a["playing"][1]["loop"], true);
  EXPECT_EQ(a["playing"][1]["volume"], 0.5);
}

TEST(AudioDevice, WithoutADeviceTheGameGoesOnSilently) {
  ph::log::clearCapture();
  // SDL reads the driver name from the environment when audio opens, so it has to be set before
  // install. An unknown name makes opening fail, and the engine falls back to the silent backend
  // with a log line.
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  {
    ph::Engine engine;
    auto& a = ph::Audio::install(engine, ph::AudioOutput::Device);
    EXPECT_STREQ(a.backendName(), "silent");
    EXPECT_TRUE(ph::log::contains("audio: no audio device"));
  }
  unsetenv("SDL_AUDIODRIVER");
}

TEST(AudioDevice, TheMixerPlaysAndStopsVoicesOnADevice) {
  ph::registerAudioClasses();
  ph::audio::setSounds(Json::parse(R"({"hum": {"waveform": "sine", "frequency": 220, "duration": 2}})"), "");
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  {
    ph::Engine engine;
    auto& a = ph::Audio::install(engine, ph::AudioOutput::Device);
    // Cleared right after install, so that leaving early through the skip below does not pass the
    // driver on to later tests.
    unsetenv("SDL_AUDIODRIVER");
    if (std::string(a.backendName()) != "mixer") GTEST_SKIP() << "SDL has no dummy audio driver here";
    auto& s = engine.createObject("s").addComponent<ph::AudioSource>();
    s.clip = "hum";
    s.play();
    s.playOneShot("hum");
    engine.frame(kDt);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(a.playing().size(), 2u);
    ph::audio::setMasterPause(true);
    engine.frame(kDt);
    EXPECT_TRUE(s.isPlaying());  // held, not ended
    s.stop();
    engine.frame(kDt);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(a.playing().empty());
  }
  unsetenv("SDL_AUDIODRIVER");
  ph::audio::setSounds(Json::object(), "");
}

// The mixer on SDL's disk driver, which writes what the sound card would play into a file. Runs
// `play` on a fresh source and returns the loudest sample written, or -1 without the driver.
int loudestSampleOf(const Json& sounds, const std::string& soundsDir,
                    const std::function<void(ph::AudioSource&)>& play) {
  ph::test::ScratchDir dir;
  ph::registerAudioClasses();
  ph::audio::setSounds(sounds, soundsDir);
  SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);  // the driver announces itself
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", dir.file("out.raw").c_str(), 1);
  {
    // The engine lives in its own scope so that it is gone, and its output ended, before the file
    // is read.
    ph::Engine engine;
    auto& a = ph::Audio::install(engine, ph::AudioOutput::Device);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    // -1 cannot be mistaken for a peak, since silence gives 0.
    if (std::string(a.backendName()) != "mixer") return -1;
    play(engine.createObject("s").addComponent<ph::AudioSource>());
    // No frame runs here, so what is heard depends on the state in which `play` leaves the voice.
    // The 400 ms outlast the 0.3 s sound used by the gain cases.
    SDL_Delay(400);  // the driver plays in real time
  }
  ph::audio::setSounds(Json::object(), "");
  std::ifstream f(dir.file("out.raw"), std::ios::binary);
  const std::string d((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // Guards the silent cases: an empty file would also give a peak of 0 and let them pass.
  EXPECT_GT(d.size(), 4096u);
  int peak = 0;
  // Reads signed 16-bit samples, low byte first. The uint8_t casts stop a negative char from
  // spreading its sign into the high byte: 0x00 0xC0 becomes 0xC000, which is -16384, a peak of
  // 16384. Widening to int before abs keeps -32768 representable, and a lone last byte is skipped.
  for (std::size_t i = 0; i + 1 < d.size(); i += 2)
    peak =
        std::max(peak, std::abs(int(std::int16_t(std::uint16_t(std::uint8_t(d[i]) | (std::uint8_t(d[i + 1]) << 8))))));
  return peak;
}

// The gain and the pause of each case must reach the samples.
struct DiskCase {
  const char* name;
  float master;
  bool pause;
  bool exempt;  // from both
  bool audible;
};

class MixerOutput : public ::testing::TestWithParam<DiskCase> {};

TEST_P(MixerOutput, TheSamplesCarryTheGainAndThePause) {
  const DiskCase& c = GetParam();
  const int peak = loudestSampleOf(Json::parse(R"({"hum": {"waveform": "square", "frequency": 220, "duration": 0.3}})"),
                                   "", [&c](ph::AudioSource& s) {
                                     // Both masters are set before play(), so the voice has to
                                     // start with the right gain and pause.
                                     ph::audio::setMasterVolume(c.master);
                                     ph::audio::setMasterPause(c.pause);
                                     s.volume = 0.5f;
                                     s.ignoreListenerVolume = s.ignoreListenerPause = c.exempt;
                                     s.clip = "hum";
                                     s.play();
                                   });
  if (peak < 0) GTEST_SKIP() << "SDL has no disk audio driver here";
  // Half of full scale, 32767 * 0.5, is about 16384. Silence is compared exactly, because a gain
  // of 0 or a held voice must leave no sample behind.
  if (c.audible)
    EXPECT_NEAR(peak, 16384, 800);  // a full square wave at half volume
  else
    EXPECT_EQ(peak, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, MixerOutput,
                         ::testing::Values(DiskCase{"plain", 1, false, false, true},
                                           DiskCase{"masterVolume0", 0, false, false, false},
                                           DiskCase{"masterVolume0Exempt", 0, false, true, true},
                                           DiskCase{"masterPause", 1, true, false, false},
                                           DiskCase{"masterPauseExempt", 1, true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MixerFiles, AnOggFileIsDecodedAndPlayed) {
  // A string entry names a file inside the sounds directory. Full scale times 0.8 is about 26200,
  // so the bound of 16000 leaves wide room for what the codec changes but still rules out silence
  // or noise.
  const int peak = loudestSampleOf(Json::parse(R"({"tone": "tone.ogg"})"), PH_TEST_DIR "/platform/audio/fixtures",
                                   [](ph::AudioSource& s) { s.playOneShot("tone"); });
  if (peak < 0) GTEST_SKIP() << "SDL has no disk audio driver here";
  EXPECT_GT(peak, 16000);  // a square wave at 0.8, through a lossy codec
}

}  // namespace
}  // namespace ph::test
