// A small scene from files: a looping music source that starts by itself, a door whose sounds a
// behaviour plays through a timed call, and the dump's audio section compared with a recorded one.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/audio/audio.h"
#include "platform/core/codec.h"
#include "platform/core/dump.h"
#include "platform/core/loader.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "support/scratch_dir.h"

namespace ph::test {
namespace {

using ph::Json;

// Waits `after` seconds from its start, then makes the door sound twice in one call. The scene
// file fills in both fields, the door by its path.
class Knocker : public ph::Behaviour {
  PH_CLASS(Knocker, ph::Behaviour)
  ph::Ref<ph::AudioSource> door;
  float after = 0.1f;
  // The step is found by name, so this string must match the one reflect() registers.
  void onStart() override { invoke("Knock", after); }
  void Knock() {
    // The reference may be empty, in which case the knock is skipped.
    if (ph::AudioSource* d = door.get()) {
      // The order shows in the recorded dump, knock before creak. The play() that follows leaves
      // the one-shot sounding.
      d->playOneShot("knock");
      d->play();
    }
  }
};
void Knocker::reflect(ph::ClassBuilder<Knocker>& c) {
  c.field("door", &Knocker::door).field("after", &Knocker::after).step("Knock", &Knocker::Knock);
}

// The music has its clip when it awakes, so it starts on loading; the door turns playOnAwake off
// and waits for the knocker.
const char* kScene = R"({"name": "room", "objects": [
  {"name": "music", "components": [{"type": "AudioSource", "clip": "tune", "loop": true,
                                    "ignoreListenerVolume": true, "ignoreListenerPause": true}]},
  {"name": "house", "children": [
    {"name": "door", "components": [{"type": "AudioSource", "clip": "creak", "playOnAwake": false, "volume": 0.5}]}]},
  {"name": "knocker", "components": [{"type": "Knocker", "door": "/house/door", "after": 0.1}]}]})";

const char* kSounds = R"({
  "tune": {"waveform": "triangle", "notes": [{"note": "C5", "duration": 0.5}, {"note": "G4", "duration": 0.5}]},
  "creak": {"waveform": "saw", "sweep": {"from": 90, "to": 60}, "duration": 0.3},
  "knock": {"waveform": "noise", "duration": 0.05}})";

class AudioScene : public ::testing::Test {
 protected:
  // The component types named in the scene must be registered before it is loaded, and the files
  // written before the loaders read them.
  void SetUp() override {
    ph::log::clearCapture();
    ph::registerAudioClasses();
    ph::registerClass<Knocker>();
    write("scenes.json", R"({"scenes": ["room"]})");
    write("sounds.json", kSounds);
    write("scenes/room.json", kScene);
    ASSERT_TRUE(ph::audio::loadSounds(content.path.string()).empty());
    ASSERT_EQ(loader.loadBuildList(engine), "");
    loader.install(engine);
    ph::Audio::install(engine);
  }
  void TearDown() override { ph::audio::setSounds(Json::object(), ""); }
  void write(const std::string& name, const std::string& text) {
    // The scratch directory starts without a scenes folder, and ofstream would not create one. The
    // temporary stream closes at the end of its statement, so the text is on disk when write()
    // returns.
    std::filesystem::create_directories((content.path / name).parent_path());
    std::ofstream(content.file(name)) << text;
  }

  // Declared before the loader, whose initializer takes its path from here; members are built in
  // this order.
  ph::test::ScratchDir content;
  ph::Engine engine;
  ph::ContentLoader loader{content.path.string()};
};

TEST_F(AudioScene, PlaysAtTheRightFramesAndDumpsWhatItPlayed) {
  ASSERT_EQ(engine.loadSceneNow(0), "");
  for (int i = 0; i < 10; ++i) engine.frame(1.0f / 60.0f);
  ph::audio::setMasterVolume(0);  // the music is exempt; the door falls silent
  ph::audio::setMasterPause(true);
  engine.frame(1.0f / 60.0f);

  // Eleven frames put the music at 11/60 = 0.18333 s. The creak moved for three frames, 0.05 s,
  // before the pause held it, and the 0.05 s knock is over by then and missing from "playing".
  // Logged volumes keep their value from the start, so the door's stay 0.5 although its voice is
  // now at 0.
  const Json audio = ph::dumpState(engine)["audio"];
  EXPECT_EQ(audio, Json::parse(R"({
    "backend": "silent", "masterVolume": 0, "masterPause": true,
    "played": [
      {"frame": 0, "source": "/music", "clip": "tune", "volume": 1},
      {"frame": 7, "source": "/house/door", "clip": "knock", "volume": 0.5},
      {"frame": 7, "source": "/house/door", "clip": "creak", "volume": 0.5}],
    "playing": [
      {"source": "/music", "clip": "tune", "loop": true, "oneShot": false, "volume": 1, "paused": false, "time": 0.18333},
      {"source": "/house/door", "clip": "creak", "loop": false, "oneShot": false, "volume": 0, "paused": true, "time": 0.05}]})"))
      << audio.dump(2);
}

TEST_F(AudioScene, TheCheckerNamesAClipThatIsNotInTheSoundsFile) {
  std::string scene = kScene;
  // Seven characters are "creak" with its quotes. The scene is read when it is loaded, so
  // rewriting the file after SetUp is early enough.
  scene.replace(scene.find("\"creak\""), 7, "\"creek\"");
  write("scenes/room.json", scene);
  ASSERT_EQ(engine.loadSceneNow(0), "");
  std::vector<ph::SceneObject*> roots;
  for (ph::Transform* t : engine.roots()) roots.push_back(&t->object());
  std::vector<std::string> problems;
  ph::ContentLoader::validate(roots, "scenes/room.json", problems);
  EXPECT_EQ(problems, (std::vector<std::string>{
                          "scenes/room.json: /house/door: AudioSource.clip: no sound \"creek\" in sounds.json"}));

  // At run time the knock still sounds and the game goes on.
  for (int i = 0; i < 10; ++i) engine.frame(1.0f / 60.0f);
  // The tune and the knock; the door's play() of the unknown clip adds no entry.
  ASSERT_EQ(ph::Audio::current()->played().size(), 2u);
  EXPECT_EQ(ph::Audio::current()->played()[1].clip, "knock");
}

}  // namespace
}  // namespace ph::test
