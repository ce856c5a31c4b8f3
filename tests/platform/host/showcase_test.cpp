// The engine services together in one headless run, through the same runner as `playhouse run`:
// a bear strolling under its animation clip (which also switches its balloon on and rings a chime
// by an event), a Play button pulsing under a looping tween, and sounds at known frames.
// Copies of the shots stay in the temporary folder (playhouse-showcase/) for a look.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "platform/audio/audio.h"
#include "platform/core/codec.h"
#include "platform/core/core.h"
#include "platform/core/log.h"
#include "platform/host/check.h"
#include "platform/host/headless.h"
#include "platform/render/render.h"
#include "platform/tween/tween.h"
#include "support/scratch_dir.h"

namespace ph::test {

// Starts the button's pulse and a tick when the scene begins.
class ShowcasePulse : public Behaviour {
  PH_CLASS(ShowcasePulse, Behaviour)
  Ref<Transform> button;
  Ref<AudioSource> sound;
  float size = 1.25f;  // scale at the top of a pulse
  float half = 0.5f;   // seconds from rest to the top

  void onStart() override {
    if (Transform* t = button.get()) tween::scale(*t, size, half).setEase(Ease::Linear).setLoops(-1, LoopType::Yoyo);
    if (AudioSource* s = sound.get()) s->play();
  }
};

void ShowcasePulse::reflect(ClassBuilder<ShowcasePulse>& c) {
  c.field("button", &ShowcasePulse::button)
      .field("sound", &ShowcasePulse::sound)
      .field("size", &ShowcasePulse::size)
      .field("half", &ShowcasePulse::half);
}

namespace {
namespace fs = std::filesystem;

const std::string kFixture = std::string(PH_TEST_DIR) + "/platform/host/showcase";

Json readJsonFile(const fs::path& file) {
  std::ifstream in(file);
  if (!in) return Json();
  return Json::parse(in, nullptr, false);
}

// A field of the object at `path` in a dump; null when the dump lacks the object.
Json field(const Json& dump, const std::string& path, const char* key) {
  if (dump.contains("objects"))
    for (const Json& o : dump["objects"])
      if (o.value("path", "") == path) return o.value(key, Json());
  return nullptr;
}

// The first axis of a vector field; not a number when it is missing.
float first(const Json& dump, const std::string& path, const char* key) {
  const Json v = field(dump, path, key);
  return v.is_array() ? v[0].get<float>() : std::nanf("");
}

// Width and height from a PNG's header; zeros when the file is not a PNG.
std::pair<int, int> pngSize(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char h[24] = {};
  if (!in.read(reinterpret_cast<char*>(h), sizeof h) || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
  auto be = [&](int at) { return int(h[at]) << 24 | int(h[at + 1]) << 16 | int(h[at + 2]) << 8 | int(h[at + 3]); };
  return {be(16), be(20)};
}

class ShowcaseRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scratch = std::make_unique<test::ScratchDir>();
    out = scratch->path;
    log::clearCapture();
    RunOptions o;
    o.runtime.contentDir = kFixture;
    o.runtime.screenWidth = 960;
    o.runtime.screenHeight = 540;
    o.runtime.prefsFile = (out / "prefs.db").string();
    o.scene = "showcase";
    o.script = kFixture + "/script.txt";
    o.frames = 90;  // to frame 150, well past the clip's end at 2 s
    o.dump = (out / "final.json").string();
    o.shots = (out / "shots").string();
    status = runHeadless(o, [] { registerClass<ShowcasePulse>(); });
    for (const char* name : {"early", "half_second", "one_second", "final"})
      dumps[name] = readJsonFile(out / (std::string(name) + ".json"));
    keepShots();
  }
  static void TearDownTestSuite() { scratch.reset(); }

  // Copies the shots to playhouse-showcase/ in the temporary folder, away from any source tree;
  // test programs may run side by side, so each file arrives whole by a rename.
  static void keepShots() {
    std::error_code ec;
    const fs::path keep = fs::temp_directory_path() / "playhouse-showcase";
    fs::create_directories(keep, ec);
    for (const char* name : {"early", "half_second"}) {
      const fs::path tmp = keep / (std::string(name) + ".png." + std::to_string(::getpid()));
      if (fs::copy_file(out / "shots" / (std::string(name) + ".png"), tmp, fs::copy_options::overwrite_existing, ec))
        fs::rename(tmp, keep / (std::string(name) + ".png"), ec);
    }
  }

  static inline std::unique_ptr<test::ScratchDir> scratch;
  static inline fs::path out;
  static inline int status = -1;
  static inline std::map<std::string, Json> dumps;
};

TEST_F(ShowcaseRun, RunsCleanlyAndDumpsAtTheScriptedFrames) {
  ASSERT_EQ(status, 0);
  const std::map<std::string, int> frameOf{{"early", 15}, {"half_second", 30}, {"one_second", 60}, {"final", 150}};
  for (const auto& [name, frame] : frameOf) {
    ASSERT_TRUE(dumps[name].is_object()) << name;
    EXPECT_EQ(dumps[name]["frame"], frame) << name;
  }
  for (const Json& line : dumps["final"]["log"]) EXPECT_EQ(line["level"], "info") << line["text"];
  // The fixture is clean content: clip, event step, sounds and the button's binding all resolve.
  EXPECT_EQ(checkContent(kFixture, [] { registerClass<ShowcasePulse>(); }), std::vector<std::string>{});
}

TEST_F(ShowcaseRun, ClipMovesTheBearAndSwitchesItsBalloon) {
  ASSERT_EQ(status, 0);
  // The stroll goes from x -4 to 4 in 2 s, linearly, and then holds its end.
  struct Case {
    const char* dump;
    float x;
    bool balloon;
  };
  for (const Case& c :
       {Case{"early", -3, false}, Case{"half_second", -2, true}, Case{"one_second", 0, true}, Case{"final", 4, true}}) {
    EXPECT_NEAR(first(dumps[c.dump], "/bear", "position"), c.x, 1e-3) << c.dump;
    EXPECT_EQ(field(dumps[c.dump], "/bear/balloon", "activeSelf"), c.balloon) << c.dump;
    // The balloon rides along.
    EXPECT_NEAR(first(dumps[c.dump], "/bear/balloon", "position"), c.x + 0.6f, 1e-3) << c.dump;
  }
  const Json& anim = dumps["final"]["animation"];
  ASSERT_EQ(anim.size(), 1u);
  EXPECT_EQ(anim[0]["path"], "/bear");
  EXPECT_EQ(anim[0]["state"], "stroll");
}

TEST_F(ShowcaseRun, ButtonPulsesUnderALoopingTween) {
  ASSERT_EQ(status, 0);
  // 1 to 1.25 in half a second, back in the next half, for ever.
  struct Case {
    const char* dump;
    float scale;
  };
  for (const Case& c :
       {Case{"early", 1.125f}, Case{"half_second", 1.25f}, Case{"one_second", 1.0f}, Case{"final", 1.25f}})
    EXPECT_NEAR(first(dumps[c.dump], "/menu/play", "scale"), c.scale, 1e-3) << c.dump;
  const Json& tweens = dumps["final"]["tweens"];
  ASSERT_EQ(tweens.size(), 1u);
  EXPECT_EQ(tweens[0]["kind"], "scale");
  EXPECT_EQ(tweens[0]["target"], "/menu/play");
  // The tap on the button selected it.
  EXPECT_EQ(dumps["one_second"]["ui"]["selected"], "/menu/play");
  EXPECT_EQ(dumps["early"]["ui"]["selected"], nullptr);
}

TEST_F(ShowcaseRun, SoundsArePlayedAtTheirFrames) {
  ASSERT_EQ(status, 0);
  // The tick when the pulse starts, the click of the tap's release, the chime of the clip's event.
  struct Played {
    long frame;
    const char* source;
    const char* clip;
  };
  const Played expected[] = {{1, "/sounds", "tick"}, {47, "/click_sound", "click"}, {60, "/bear", "chime"}};
  const Json& audio = dumps["final"]["audio"];
  EXPECT_EQ(audio["backend"], "silent");
  ASSERT_EQ(audio["played"].size(), std::size(expected)) << audio.dump();
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const Json& p = audio["played"][i];
    EXPECT_EQ(p["frame"], expected[i].frame) << i;
    EXPECT_EQ(p["source"], expected[i].source) << i;
    EXPECT_EQ(p["clip"], expected[i].clip) << i;
  }
  // Every one of them is short: nothing sounds any more at the end.
  EXPECT_TRUE(audio["playing"].empty()) << audio["playing"].dump();
  EXPECT_EQ(dumps["one_second"]["audio"]["played"].size(), 3u);
  EXPECT_EQ(dumps["half_second"]["audio"]["played"].size(), 1u);
}

TEST_F(ShowcaseRun, ShotsAreWrittenAtTheScreenSize) {
  ASSERT_EQ(status, 0);
  for (const char* name : {"early", "half_second"}) {
    const fs::path file = out / "shots" / (std::string(name) + ".png");
    EXPECT_EQ(pngSize(file), std::make_pair(960, 540)) << file;
  }
}

// The same frames drawn in process, read back pixel by pixel.
class ShowcaseShot : public ::testing::Test {
 protected:
  void SetUp() override {
    options.runtime.contentDir = kFixture;
    options.runtime.screenWidth = 960;
    options.runtime.screenHeight = 540;
    options.runtime.prefsFile = dir.file("prefs.db");
  }

  static bool isButton(glm::u8vec4 p) { return p.r > 245 && p.g > 195 && p.g < 213 && p.b > 65 && p.b < 88; }
  // Pixels of the button's colour in a row, through the middle of the screen outwards.
  static int buttonWidth(const Renderer& r, int y) {
    int left = 480, right = 480;
    while (left > 0 && isButton(r.pixel(left - 1, y))) --left;
    while (right < r.width() - 1 && isButton(r.pixel(right + 1, y))) ++right;
    return isButton(r.pixel(480, y)) ? right - left + 1 : 0;
  }

  test::ScratchDir dir;
  RunOptions options;
};

TEST_F(ShowcaseShot, ShowsTheBearItsBalloonAndThePulsingButtonAboveTheScene) {
  Runtime runtime(options.runtime, [] { registerClass<ShowcasePulse>(); });
  ASSERT_EQ(runtime.error(), "");
  ASSERT_EQ(runtime.start("showcase"), "");
  ScriptPlayer player(runtime, options);
  auto renderer = Renderer::offscreen(960, 540);
  // 54 pixels to a world unit (half height 5 on 540 pixels), the origin in the middle; the UI at
  // half its 1080-pixel reference size. The bear's forehead is 25 pixels above its centre; the
  // button's row at y 490 runs through the sun beside it, so the sun drawn on top would cut it short.
  auto red = [](glm::u8vec4 p) { return p.r > 180 && p.g < 110 && p.b < 110; };
  auto brown = [](glm::u8vec4 p) { return p.r > 60 && p.r < 170 && p.b < 110 && p.r > p.b; };

  player.frames(15);  // bear at x -3, balloon off, button at 1.125
  renderer->drawFrame(runtime.engine());
  EXPECT_TRUE(brown(renderer->pixel(480 - 3 * 54, 241)));
  EXPECT_FALSE(red(renderer->pixel(480 - int(2.4f * 54), 216 + 97)));
  EXPECT_NEAR(buttonWidth(*renderer, 490), 150 * 1.125, 2);

  player.frames(15);  // bear at x -2, balloon on, button at 1.25
  renderer->drawFrame(runtime.engine());
  EXPECT_TRUE(brown(renderer->pixel(480 - 2 * 54, 241)));
  EXPECT_FALSE(brown(renderer->pixel(480 - 3 * 54 - 30, 241)));
  EXPECT_TRUE(red(renderer->pixel(480 - int(1.4f * 54), 216 + 97)));
  EXPECT_NEAR(buttonWidth(*renderer, 490), 150 * 1.25, 2);
}

}  // namespace
}  // namespace ph::test
