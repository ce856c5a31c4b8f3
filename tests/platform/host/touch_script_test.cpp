// Touch scripts: every command parsed, each kind of bad line named by file and line, and the
// player's frames and touches as the input model receives them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/dump.h"
#include "platform/host/headless.h"
#include "platform/input/input.h"

namespace ph::test {
namespace {

using Op = ScriptCommand::Op;

// The checks below index into the command list, so its order matters: comments and blank lines
// produce no command, and the 15 commands sit at indexes 0 to 14 in the order they were written.
TEST(TouchScriptParse, ReadsEveryCommandAndSkipsCommentsAndBlankLines) {
  TouchScript s;
  const std::string text =
      "# a comment\n"
      "wait 0.5\n"
      "\n"
      "down 960 540   # trailing comment\n"
      "move 1000 500\n"
      "drag 1000 500 1400 300 0.4\n"
      "up\n"
      "tap 200 900\n"
      "finger 1 down 300 300\n"
      "finger 1 up\n"
      "key escape\n"
      "key R\n"
      "pause\n"
      "resume\n"
      "shot kitchen-1\n"
      "dump after_drag\n"
      "frames 3\n";
  // An empty string means the parse succeeded. This must be an ASSERT, because a failed parse
  // could leave too few commands for the indexing further down.
  ASSERT_EQ(parseTouchScript(text, "s.txt", s), "");
  std::vector<Op> ops;
  for (const auto& c : s.commands) ops.push_back(c.op);
  // The finger prefix has no op of its own: "finger 1 down" gives the same Op::Down as a plain
  // down, and the number travels in the command's finger field.
  EXPECT_EQ(ops, (std::vector<Op>{Op::Wait, Op::Down, Op::Move, Op::Drag, Op::Up, Op::Tap, Op::Down, Op::Up, Op::Key,
                                  Op::Key, Op::Pause, Op::Resume, Op::Shot, Op::Dump, Op::Frames}));
  // Line numbers count from 1 and include skipped lines: the comment is 1, wait is 2, the blank is
  // 3, so down is 4.
  EXPECT_EQ(s.commands[1].line, 4);
  EXPECT_EQ(s.commands[3].args, (std::vector<float>{1000, 500, 1400, 300, 0.4f}));
  EXPECT_EQ(s.commands[6].finger, 1);
  EXPECT_EQ(s.commands[12].text, "kitchen-1");
}

struct BadLine {
  const char* line;
  const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BadLine.
// Without it a failing row would be printed as raw bytes instead of its script line.
void PrintTo(const BadLine& b, std::ostream* os) { *os << b.line; }

class TouchScriptErrors : public ::testing::TestWithParam<BadLine> {};

TEST_P(TouchScriptErrors, NameFileAndLine) {
  TouchScript s;
  EXPECT_EQ(parseTouchScript(std::string("wait 0.1\n") + GetParam().line + "\n", "run.txt", s), GetParam().expected);
}

// Durations are judged by the frames they need: 2e6 s at 60 frames a second is 120000000, above
// the 100000000 limit. Positions may lie up to one screen size beyond either edge, so a width of
// 1920 allows -1920 to 3840. Messages quote the number as it was typed, and after a valid finger
// number they name the inner command, as in "finger 2 tap".
INSTANTIATE_TEST_SUITE_P(
    Table, TouchScriptErrors,
    ::testing::Values(
        BadLine{"jump 3", "run.txt:2: unknown command \"jump\""},
        BadLine{"down 10", "run.txt:2: down: expected 2 numbers (x y), got 1"},
        BadLine{"tap ten 20", "run.txt:2: tap: \"ten\" is not a number"},
        BadLine{"drag 1 2 3 4", "run.txt:2: drag: expected 5 numbers (x0 y0 x1 y1 seconds), got 4"},
        BadLine{"drag 1 2 3 4 -1", "run.txt:2: drag: a time cannot be negative"},
        BadLine{"wait -0.5", "run.txt:2: wait: a time cannot be negative"},
        BadLine{"wait", "run.txt:2: wait: expected 1 numbers (seconds), got 0"},
        BadLine{"up 3 4", "run.txt:2: up: takes no values"},
        BadLine{"key q", "run.txt:2: key: unknown key \"q\" (escape, r or space)"},
        BadLine{"finger 12 down 1 1", "run.txt:2: finger: \"12\" is not a finger number (0 to 9)"},
        BadLine{"finger 1 wave", "run.txt:2: finger: unknown finger command \"wave\" (down, move, drag, up or tap)"},
        BadLine{"shot ../x", "run.txt:2: shot: \"../x\" is not a plain file name (letters, digits, _ - .)"},
        BadLine{"frames 1.5", "run.txt:2: frames: expected a whole count of 0 or more"},
        BadLine{"pause now", "run.txt:2: pause: takes no values"},
        // Numbers are plain decimals; counts of frames and positions have limits.
        BadLine{"wait 0x10", "run.txt:2: wait: \"0x10\" is not a number"},
        BadLine{"wait inf", "run.txt:2: wait: \"inf\" is not a number"},
        BadLine{"tap nan 5", "run.txt:2: tap: \"nan\" is not a number"},
        BadLine{"wait 2s", "run.txt:2: wait: \"2s\" is not a number"},
        BadLine{"wait 1e999", "run.txt:2: wait: \"1e999\" is not a number"},
        BadLine{"down 1. .", "run.txt:2: down: \".\" is not a number"},
        BadLine{"wait 4e7", "run.txt:2: wait: 4e7 s is more than 100000000 frames at 0.0166667 s a frame"},
        BadLine{"drag 0 0 10 10 2e6", "run.txt:2: drag: 2e6 s is more than 100000000 frames at 0.0166667 s a frame"},
        BadLine{"frames 2000000000", "run.txt:2: frames: 2000000000 is more than 100000000 frames"},
        BadLine{"frames 100000001", "run.txt:2: frames: 100000001 is more than 100000000 frames"},
        BadLine{"move 500 1e39", "run.txt:2: move: y 1e39 is off the screen's range (-1080 to 2160)"},
        BadLine{"down -1921 0", "run.txt:2: down: x -1921 is off the screen's range (-1920 to 3840)"},
        BadLine{"finger 2 tap 0 2161", "run.txt:2: tap: y 2161 is off the screen's range (-1080 to 2160)"},
        BadLine{"drag 0 0 3841 0 1", "run.txt:2: drag: x 3841 is off the screen's range (-1920 to 3840)"}));

// Counterpart of the error table: the limits are inclusive. 1666666 s is 99999960 frames and just
// fits, while each position sits exactly on an edge of its range.
TEST(TouchScriptParse, TakesTheLimitsThemselves) {
  TouchScript s;
  ASSERT_EQ(parseTouchScript("frames 99999999\nwait 1666666\ndown -1920 2160\nmove 3840 -1080\nwait 1.5e-1\n"
                             "tap +5 -0.5\nframes 100000000\n",
                             "s.txt", s),
            "");
  // Floats of this size are 8 apart, so a count that passed through one would come back as
  // 100000000.
  EXPECT_EQ(s.commands[0].count, 99999999);  // exactly, not the float nearest to it
  EXPECT_EQ(s.commands[2].args, (std::vector<float>{-1920, 2160}));
  EXPECT_EQ(s.commands[5].args, (std::vector<float>{5, -0.5f}));
  EXPECT_EQ(s.commands[6].count, 100000000);
}

// The optional last argument holds the frame time, the screen width and the screen height. A width
// of 400 gives the range -400 to 800, so x 900 fails here although the default screen accepts it.
TEST(TouchScriptParse, LimitsFollowTheFrameTimeAndTheScreen) {
  TouchScript s;
  // A tiny frame time makes half a second far too many frames, not a count that wraps to zero.
  EXPECT_EQ(parseTouchScript("wait 0.5\n", "s.txt", s, {1e-30f, 1920, 1080}),
            "s.txt:1: wait: 0.5 s is more than 100000000 frames at 1e-30 s a frame");
  EXPECT_EQ(parseTouchScript("down 900 500\n", "s.txt", s, {1.0f / 60, 400, 300}),
            "s.txt:1: down: x 900 is off the screen's range (-400 to 800)");
  EXPECT_EQ(parseTouchScript("wait 100000\n", "s.txt", s, {1.0f, 400, 300}), "");
}

TEST(TouchScriptLoad, AFolderOrAMissingFileIsAnError) {
  TouchScript s;
  // The process id keeps test processes running at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("playhouse-script-dir-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // A path that exists but is a folder gets its own message, distinct from the one for a missing
  // file.
  EXPECT_EQ(loadTouchScript(dir.string(), s), dir.string() + ": is a folder, not a touch script");
  EXPECT_EQ(loadTouchScript((dir / "none.txt").string(), s), (dir / "none.txt").string() + ": cannot be read (no such file?)");
  std::filesystem::remove_all(dir);
}

// A scratch content folder with one empty scene, for the player.
class Player : public ::testing::Test {
 protected:
  // Process id and test name together give each test its own folder. The temporary streams close
  // at the end of their statements, so both JSON files are complete before a test builds its
  // Runtime from them.
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("playhouse-player-" + std::to_string(::getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes.json") << R"({"scenes": ["empty"]})";
    std::ofstream(dir / "scenes/empty.json")
        << R"({"name": "empty", "objects": [{"name": "thing", "position": [1, 2, 0]}]})";
    options.runtime.contentDir = dir.string();
    options.runtime.prefsFile = (dir / "prefs.db").string();
    options.dump = (dir / "out.json").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // Parses and plays one script, returning the first error from either step, or an empty string.
  // The script is new on each call but the player is the caller's, so frame counts and held
  // fingers carry over from one call to the next.
  std::string play(const std::string& text, Runtime& rt, ScriptPlayer& p) {
    TouchScript s;
    if (std::string e = parseTouchScript(text, "t.txt", s); !e.empty()) return e;
    (void)rt;
    return p.play(s);
  }
  std::filesystem::path dir;
  RunOptions options;
};

// Frames add up over the calls: 30 for the wait, 1 for down and 3 for the drag make 34; up, tap
// and key take 5 more, giving 39.
TEST_F(Player, WaitsInWholeFramesAndTouchesReachTheInputModel) {
  Runtime rt(options.runtime, {});
  ASSERT_EQ(rt.error(), "");
  ASSERT_EQ(rt.start("empty"), "");
  ScriptPlayer p(rt, options);
  ASSERT_EQ(play("wait 0.5\n", rt, p), "");
  EXPECT_EQ(p.framesRun(), 30);
  ASSERT_EQ(play("down 100 200\n", rt, p), "");
  // The touch is already visible because down runs a frame; injected events reach the input model
  // only at its next input stage.
  EXPECT_TRUE(input::pointerHeld());
  EXPECT_EQ(input::pointerPosition(), glm::vec2(100, 200));
  ASSERT_EQ(play("drag 100 200 160 260 0.05\n", rt, p), "");  // 3 frames, one move each
  EXPECT_EQ(p.framesRun(), 34);
  EXPECT_EQ(input::pointerPosition(), glm::vec2(160, 260));
  ASSERT_EQ(play("up\n", rt, p), "");
  // Check this before playing anything else, since the up state lasts a single frame.
  EXPECT_TRUE(input::pointerUp());
  ASSERT_EQ(play("tap 5 5\nkey space\n", rt, p), "");
  EXPECT_EQ(p.framesRun(), 39);
  EXPECT_NEAR(rt.engine().time().realtime, 39.0 / 60.0, 1e-5);
}

TEST_F(Player, TouchStateErrorsNameTheLine) {
  Runtime rt(options.runtime, {});
  ASSERT_EQ(rt.start("empty"), "");
  ScriptPlayer p(rt, options);
  EXPECT_EQ(play("up\n", rt, p), "t.txt:1: up: finger 0 is not down");
  EXPECT_EQ(play("wait 0\nmove 1 1\n", rt, p), "t.txt:2: move: finger 0 is not down");
  // Keep this case last: its first down succeeds, so finger 0 stays held in the player afterwards.
  EXPECT_EQ(play("down 1 1\ndown 2 2\n", rt, p), "t.txt:2: down: finger 0 is already down");
}

TEST_F(Player, DumpCommandWritesBesideTheFinalDump) {
  Runtime rt(options.runtime, {});
  ASSERT_EQ(rt.start("empty"), "");
  ScriptPlayer p(rt, options);
  // 0.1 s is 6 frames, and the dump reports frame 6, so writing it does not advance the count.
  ASSERT_EQ(play("wait 0.1\ndump mid\n", rt, p), "");
  // The folder comes from options.dump and the name from the command, with .json added.
  std::ifstream in(dir / "mid.json");
  ASSERT_TRUE(in);
  const Json d = Json::parse(in);
  EXPECT_EQ(d["frame"], 6);
  EXPECT_EQ(d["scene"]["name"], "empty");
  EXPECT_EQ(d["objects"][0]["path"], "/thing");
  EXPECT_EQ(d["objects"][0]["position"], Json::parse("[1, 2, 0]"));
  EXPECT_TRUE(d.contains("store"));
  EXPECT_TRUE(d.contains("audio"));
}

// A choice can be an index, a name or a file path, and all three forms lead to the same build list
// index. Failure returns -1 and puts the reason in err, worded for the form that was recognised.
// No scene has to be started first.
TEST_F(Player, SceneChoicesByIndexNameAndFile) {
  Runtime rt(options.runtime, {});
  std::string err;
  EXPECT_EQ(rt.resolveScene("0", err), 0);
  EXPECT_EQ(rt.resolveScene("empty", err), 0);
  EXPECT_EQ(rt.resolveScene((dir / "scenes/empty.json").string(), err), 0);
  EXPECT_EQ(rt.resolveScene("4", err), -1);
  EXPECT_EQ(err, "scene index 4 is not in the build list (1 scenes)");
  EXPECT_EQ(rt.resolveScene("attic", err), -1);
  EXPECT_EQ(err, "scene \"attic\" is not in the build list");
  EXPECT_EQ(rt.resolveScene("nowhere/attic.json", err), -1);
  EXPECT_EQ(err, "nowhere/attic.json: cannot be read (no such file?)");
}

}  // namespace
}  // namespace ph::test
