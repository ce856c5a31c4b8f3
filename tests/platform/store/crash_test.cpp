// A child process writes settings in a burst and is killed at some point of it; the store must
// then open cleanly and hold every write whose call had returned before the kill.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/store/store.h"
#include "support/scratch_dir.h"

namespace ph::test {
namespace {

constexpr int kMostWrites = 100000;

// The child: each round sets the counter and a key of its own, then reports the round through the
// pipe once both calls have returned. It never returns into the test runner.
[[noreturn]] void writeBurst(const std::string& path, int reportFd) {
  ph::Store st(path);
  for (int i = 1; i <= kMostWrites; ++i) {
    if (!st.setInt("counter", i) || !st.setString("round" + std::to_string(i), "done " + std::to_string(i))) _exit(3);
    if (write(reportFd, &i, sizeof i) != sizeof i) _exit(4);
  }
  _exit(0);
}

class StoreCrash : public ::testing::TestWithParam<int> {};

TEST_P(StoreCrash, AKilledWriterLosesNoReturnedWrite) {
  ph::test::ScratchDir dir;
  const std::string path = dir.file("settings.db");
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    writeBurst(path, fds[1]);
  }
  close(fds[1]);

  // Wait for the chosen number of reported rounds, then kill the child in the middle of its burst.
  int confirmed = 0, round = 0;
  while (confirmed < GetParam() && read(fds[0], &round, sizeof round) == sizeof round) confirmed = round;
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  while (read(fds[0], &round, sizeof round) == sizeof round) confirmed = round;  // reports made before the kill
  close(fds[0]);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own with status " << WEXITSTATUS(status);
  ASSERT_GE(confirmed, GetParam());

  ph::Store st(path);
  ASSERT_TRUE(st.onDisk());
  EXPECT_FALSE(std::filesystem::exists(path + ".damaged-1"));
  const int counter = st.getInt("counter", -1);
  EXPECT_GE(counter, confirmed);
  EXPECT_LE(counter, confirmed + 1);  // at most the round that was under way
  for (int i = 1; i <= confirmed; ++i)
    ASSERT_EQ(st.getString("round" + std::to_string(i)), "done " + std::to_string(i)) << "round " << i;
  EXPECT_TRUE(st.setInt("after", 1));  // and it takes writes again
}

INSTANTIATE_TEST_SUITE_P(KillPoints, StoreCrash, ::testing::Values(1, 40, 250));

}  // namespace
}  // namespace ph::test
