#include "engine/prefs/Prefs.h"

#include "tests/engine/prefs/TempDirectory.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>
#include <thread>

namespace evac {
namespace {

std::string IntKey(int round, int i) { return "r" + std::to_string(round) + ".int." + std::to_string(i); }
std::string FloatKey(int round, int i) { return "r" + std::to_string(round) + ".float." + std::to_string(i); }
int IntValue(int round, int i) { return i * 31 + round; }
float FloatValue(int round, int i) { return static_cast<float>(i) * 0.37f + static_cast<float>(round); }

// Runs in the forked child: writes forever and reports each index once its writes have returned.
[[noreturn]] void WriteUntilKilled(const std::filesystem::path& path, int round, int reportFd) {
  try {
    auto prefs = Prefs::OpenFile(path).prefs;
    for (int i = 0;; ++i) {
      prefs->SetInt(IntKey(round, i), IntValue(round, i));
      prefs->SetFloat(FloatKey(round, i), FloatValue(round, i));
      prefs->SetInt("lastIndex", i);
      if (write(reportFd, &i, sizeof i) != sizeof i)
        _exit(3);
    }
  } catch (...) {
    _exit(2);
  }
}

// A writer killed with SIGKILL at random moments, including while it opens or creates the
// file, loses none of the values it had been told were written, and never leaves a file that
// the next open would call unreadable.
TEST(PrefsKill, AKilledWriterLosesNoCommittedValue) {
  TempDirectory temp;
  const auto path = temp.path() / "prefs.sqlite";
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delayMs(1, 30);

  std::map<int, int> committedPerRound; // round -> number of indices reported
  int totalCommitted = 0;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeFds[0]);
      WriteUntilKilled(path, round, pipeFds[1]);
    }
    close(pipeFds[1]);

    // Odd rounds count the delay from the first committed write, so the kill lands among
    // writes; even rounds count from the fork, so it may land inside open or schema creation.
    if (round % 2 == 1) {
      pollfd ready{pipeFds[0], POLLIN, 0};
      poll(&ready, 1, 2000);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer stopped by itself, exit code " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);

    int reported = -1;
    int index = 0;
    while (read(pipeFds[0], &index, sizeof index) == sizeof index) {
      ASSERT_EQ(index, reported + 1);
      reported = index;
    }
    close(pipeFds[0]);
    committedPerRound[round] = reported + 1;
    totalCommitted += reported + 1;

    Prefs::OpenResult reopened = Prefs::OpenFile(path);
    ASSERT_EQ(reopened.message, "");
    const Prefs& prefs = *reopened.prefs;
    for (const auto& [r, count] : committedPerRound)
      for (int i = 0; i < count; ++i) {
        ASSERT_EQ(prefs.GetInt(IntKey(r, i), -1), IntValue(r, i)) << IntKey(r, i);
        ASSERT_EQ(prefs.GetFloat(FloatKey(r, i), -1.0f), FloatValue(r, i)) << FloatKey(r, i);
      }
    if (reported >= 0) {
      // The child may have committed once more after its last report, never less.
      const int last = prefs.GetInt("lastIndex", -1);
      EXPECT_TRUE(last == reported || last == reported + 1) << last << " vs reported " << reported;
    }
  }
  // Without this the test could pass with a writer that never got to write.
  EXPECT_GT(totalCommitted, 0);
}

} // namespace
} // namespace evac
