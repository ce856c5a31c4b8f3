// The sound_test scene end to end: a headless run whose script taps the sound button, and the
// music holder across real scene loads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "audio/sounds.h"
#include "camera/camera.h"
#include "input/input.h"
#include "platform/audio/audio.h"
#include "platform/core/statics.h"
#include "platform/host/headless.h"
#include "platform/host/runtime.h"
#include "platform/store/store.h"

namespace playhouse::test {
namespace {
namespace fs = std::filesystem;

void registerGame() {
  playhouse::registerInputClasses();
  playhouse::registerSoundClasses();
  playhouse::registerCameraClasses();
}

ph::Json readJson(const fs::path& p) {
  std::ifstream in(p);
  return ph::Json::parse(in);
}

int clicks(const ph::Json& dump) {
  int n = 0;
  for (const auto& p : dump["audio"]["played"]) n += p["clip"] == "click" && p["source"] == "/numbered_sounds/sound_42";
  return n;
}

bool musicPlaying(const ph::Json& dump) {
  for (const auto& v : dump["audio"]["playing"])
    if (v["clip"] == "music_loop") return true;
  return false;
}

class SoundTestScene : public ::testing::Test {
 protected:
  void SetUp() override {
    ph::Statics::resetAll();  // the button states of earlier tests in this program
    // One folder per test and process: two runs of the suite may share the machine.
    out = fs::temp_directory_path() / ("playhouse-sound-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(out);
    fs::create_directories(out);
  }
  void TearDown() override { fs::remove_all(out); }
  fs::path out;
};

TEST_F(SoundTestScene, TappingTheSoundButtonSilencesAllButMusicAndTappingAgainRestoresItWithoutAClick) {
  ph::RunOptions options;
  options.runtime.contentDir = PH_CONTENT_DIR;
  options.runtime.prefsFile = (out / "prefs.db").string();
  options.scene = "sound_test";
  options.script = std::string(PH_TEST_DIR) + "/audio/fixtures/tap_sound_button.txt";
  options.dump = (out / "final.json").string();
  ASSERT_EQ(ph::runHeadless(options, registerGame), 0);

  const ph::Json off = readJson(out / "switched_off.json");
  EXPECT_EQ(off["store"]["sound_on"], "off");
  EXPECT_EQ(off["store"]["music_on"], "on");
  EXPECT_EQ(off["store"]["vibration_on"], "on");
  EXPECT_EQ(clicks(off), 1);
  EXPECT_EQ(off["audio"]["masterVolume"], 1);

  const ph::Json clicking = readJson(out / "still_clicking.json");
  EXPECT_EQ(clicking["audio"]["masterVolume"], 1);  // 0.25 s after the tap
  const ph::Json silent = readJson(out / "silent.json");
  EXPECT_EQ(silent["audio"]["masterVolume"], 0);  // 0.35 s after it
  EXPECT_TRUE(musicPlaying(silent));
  EXPECT_EQ(clicks(silent), 1);

  const ph::Json on = readJson(out / "switched_on.json");
  EXPECT_EQ(on["store"]["sound_on"], "on");
  EXPECT_EQ(on["audio"]["masterVolume"], 1);
  const ph::Json last = readJson(out / "final.json");
  EXPECT_EQ(clicks(last), 1);  // switching on made no click
  EXPECT_EQ(last["audio"]["masterVolume"], 1);
  EXPECT_TRUE(musicPlaying(last));
  EXPECT_EQ(last["statics"]["sound_controller.son"], 1);
}

const ph::Json& iconOf(const ph::Json& dump, const std::string& button) {
  static const ph::Json none;
  for (const auto& o : dump["objects"])
    if (o["path"] == "/canvas/" + button + "/icon") return o["components"]["Image"]["picture"];
  return none;
}

TEST_F(SoundTestScene, TheMusicSwitchShowsAMutedNoteWhenOffNotABell) {
  ph::RunOptions options;
  options.runtime.contentDir = PH_CONTENT_DIR;
  options.runtime.prefsFile = (out / "prefs.db").string();
  options.scene = "sound_test";
  options.script = std::string(PH_TEST_DIR) + "/audio/fixtures/tap_music_button.txt";
  options.dump = (out / "final.json").string();
  options.shots = out.string();
  ASSERT_EQ(ph::runHeadless(options, registerGame), 0);

  const ph::Json off = readJson(out / "music_off.json");
  ASSERT_EQ(off["store"]["music_on"], "off");
  const ph::Json& offIcon = iconOf(off, "music_button");
  // The note of the "on" state under a "no" sign, as a picture of the content folder.
  EXPECT_EQ(offIcon, ph::Json::parse(R"({"image": "pictures/music_off.png", "pixelsPerUnit": 256})"));
  const ph::Json on = readJson(out / "music_on.json");
  EXPECT_EQ(on["store"]["music_on"], "on");
  EXPECT_EQ(iconOf(on, "music_button"), "🎵");
  // Neither the bell of "notifications off" nor the muted speaker of the sound switch beside it.
  EXPECT_NE(offIcon, "🔕");
  EXPECT_NE(offIcon, iconOf(off, "sound_button"));

  // It was drawn as itself: no stand-in for a missing or unreadable file.
  EXPECT_TRUE(fs::exists(out / "music_off.png"));
  for (const auto& line : off["log"]) EXPECT_NE(line["level"], "warning") << line["text"];
  for (const auto& line : off["log"]) EXPECT_NE(line["level"], "error") << line["text"];
}

TEST_F(SoundTestScene, TheMusicHolderSurvivesReloadsAndItsCopyRemovesItself) {
  ph::RuntimeOptions o;
  o.contentDir = PH_CONTENT_DIR;
  o.prefsFile = (out / "prefs.db").string();
  ph::Runtime runtime(o, registerGame);
  ASSERT_EQ(runtime.error(), "");
  ASSERT_EQ(runtime.start("sound_test"), "");
  ph::Engine& engine = runtime.engine();
  for (int i = 0; i < 30; ++i) engine.frame(1.0f / 60.0f);
  playhouse::BgSoundController* first = playhouse::BgSoundController::instance.get();
  ASSERT_NE(first, nullptr);
  const float at = first->audioSource->time();
  EXPECT_GT(at, 0.0f);

  for (int load = 0; load < 2; ++load) {
    ASSERT_TRUE(engine.loadScene("sound_test"));
    for (int i = 0; i < 10; ++i) engine.frame(1.0f / 60.0f);
  }
  EXPECT_EQ(playhouse::BgSoundController::instance.get(), first);
  EXPECT_EQ(engine.findAll<playhouse::BgSoundController>().size(), 1u);
  EXPECT_GT(first->audioSource->time(), at);  // never restarted
  int musicVoices = 0;
  for (const auto& v : ph::Audio::current()->playing()) musicVoices += v.clip == "music_loop";
  EXPECT_EQ(musicVoices, 1);
  // The new scene's keeper is the instance and still works the music source.
  ASSERT_NE(playhouse::sound_controller::instance.get(), nullptr);
  playhouse::sound_controller::instance->stopallmusic();
  EXPECT_FLOAT_EQ(first->audioSource->volume, 0.0f);
}

}  // namespace
}  // namespace playhouse::test
