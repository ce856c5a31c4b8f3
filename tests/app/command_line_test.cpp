// The playhouse program itself: exit statuses and messages of its command line, run as a user
// would run it (each case a separate process with its own environment).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "support/emulator.h"
#include "support/scratch_dir.h"

namespace ph::test {
namespace {
namespace fs = std::filesystem;

// Runs the program in a child process and judges it by how it ends and what it prints.
// runPlayhouse forks, sends both output streams of the child to a file in a scratch folder, waits
// with a time limit and hands back an Outcome. The tests then compare the status and search the
// text for part of a message, so the wording around it may change. Tests on CommandLine pass a
// prefs file in their own folder; the usage table adds bad options to a run command.
struct Outcome {
  int status = -1;     // the exit status; -1 when it had to be stopped
  std::string output;  // standard output and error together
};

// Runs playhouse with `args`, without the variables in `unset`, for at most `seconds`.
Outcome runPlayhouse(const std::vector<std::string>& args, const std::vector<std::string>& unset = {},
                     int seconds = 30) {
  ScratchDir scratch;
  const std::string log = scratch.file("output.txt");
  const pid_t pid = ::fork();
  if (pid == 0) {
    // This runs in the child after the fork, so the test process keeps its own variables for later
    // cases.
    for (const auto& name : unset) ::unsetenv(name.c_str());
    std::FILE* f = std::freopen(log.c_str(), "w", stdout);
    // Sharing one open file lets messages on both streams follow each other instead of
    // overwriting. _exit skips the exit handlers and buffers copied from the test process; 127
    // tells a failed start from the statuses tested here.
    if (!f || ::dup2(::fileno(stdout), 2) < 0) ::_exit(127);
    std::vector<char*> argv;
    // With an emulator set, it becomes argv[0] and the program its first argument; otherwise the
    // program itself is argv[0].
    if (*kEmulator) argv.push_back(const_cast<char*>(kEmulator));
    argv.push_back(const_cast<char*>(PH_PLAYHOUSE));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  Outcome out;
  int raw = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  // WNOHANG makes waitpid return 0 while the child still runs, so the loop can watch the clock
  // between polls.
  while (::waitpid(pid, &raw, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &raw, 0);
      raw = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The status stays -1 both for a child killed at the time limit and for one ended by a signal of
  // its own, so a crash can't pass for an exit status.
  if (raw != -1 && WIFEXITED(raw)) out.status = WEXITSTATUS(raw);
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  out.output = text.str();
  return out;
}

class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override { prefs = dir.file("prefs.db"); }
  ScratchDir dir;
  std::string prefs;
};

TEST_F(CommandLine, PlayWithoutADisplayStopsAndPointsToRun) {
  const Outcome o = runPlayhouse({"play", "--scene", "living_room", "--prefs", prefs},
                                 {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, 10);
  EXPECT_EQ(o.status, 1) << o.output;
  EXPECT_NE(o.output.find("no display"), std::string::npos) << o.output;
  EXPECT_NE(o.output.find("playhouse run"), std::string::npos) << o.output;
}

struct BadArgs {
  std::vector<std::string> args;
  const char* message;
};

// GoogleTest finds this by its name and argument type, and shows the arguments of a case instead
// of its raw bytes.
void PrintTo(const BadArgs& b, std::ostream* os) {
  for (const auto& a : b.args) *os << a << " ";
}

class CommandLineUsage : public ::testing::TestWithParam<BadArgs> {};

TEST_P(CommandLineUsage, IsAUsageErrorWithStatusTwo) {
  // The command is complete before the table's options go on, so the bad value is what must turn
  // it into a usage error.
  std::vector<std::string> args{"run", "--scene", "living_room"};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  const Outcome o = runPlayhouse(args);
  EXPECT_EQ(o.status, 2) << o.output;
  EXPECT_NE(o.output.find(GetParam().message), std::string::npos) << o.output;
}

// The values sit at the edges of number parsing: one past the frame limit, hexadecimal, twenty
// digits that overflow 64 bits, a hexadecimal 0.0625, a number too small for a float, and one that
// is not a number.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineUsage,
    ::testing::Values(BadArgs{{"--frames", "100000001"}, "--frames takes a whole number from 0 to 100000000"},
                      BadArgs{{"--frames", "0x10"}, "--frames takes a whole number"},
                      BadArgs{{"--frames", "99999999999999999999"}, "--frames takes a whole number"},
                      BadArgs{{"--dt", "0x1p-4"}, "--dt takes seconds per frame"},
                      BadArgs{{"--dt", "1e-50"}, "--dt takes seconds per frame"},
                      BadArgs{{"--dt", "nan"}, "--dt takes seconds per frame"},
                      BadArgs{{"--seed", "-1"}, "--seed takes a whole number"}));

TEST_F(CommandLine, RunErrorsEndWithStatusOne) {
  fs::create_directories(dir.path / "folder");
  Outcome o = runPlayhouse({"run", "--scene", "living_room", "--prefs", prefs, "--script", dir.file("folder")});
  EXPECT_EQ(o.status, 1) << o.output;
  EXPECT_NE(o.output.find(dir.file("folder") + ": is a folder"), std::string::npos) << o.output;

  // At 60 frames a second, 4e7 s would be 2.4e9 frames, past the limit and past a signed 32-bit
  // count too.
  std::ofstream(dir.path / "long.txt") << "wait 4e7\n";
  o = runPlayhouse({"run", "--scene", "living_room", "--prefs", prefs, "--script", dir.file("long.txt")});
  EXPECT_EQ(o.status, 1) << o.output;
  EXPECT_NE(o.output.find("long.txt:1: wait: 4e7 s is more than 100000000 frames"), std::string::npos) << o.output;
}

TEST_F(CommandLine, RunMakesTheDumpsFolder) {
  // The "out" folder is not made here, so the dump can exist only if the run creates its parent.
  const std::string dump = (dir.path / "out" / "state.json").string();
  const Outcome o = runPlayhouse({"run", "--scene", "living_room", "--prefs", prefs, "--frames", "2", "--dump", dump});
  EXPECT_EQ(o.status, 0) << o.output;
  EXPECT_TRUE(fs::exists(dump));
}

}  // namespace
}  // namespace ph::test
