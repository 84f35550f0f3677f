// The upgrade shop played on a preferences file and SIGKILLed at random moments, a few hundred
// times: the file is never unreadable, no action that had returned is lost, and the balance
// always adds up (no money charged for a level that was not saved, no completion paid without
// its level count). The driver (tests/kill/KillDriver.cpp) checks the ledger at each start.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "tests/engine/prefs/TempDirectory.h"

namespace evac {
namespace {

struct DriverRun {
  pid_t pid = -1;
  int out = -1;  // the driver's stdout
};

DriverRun Start(const std::filesystem::path& prefs, const std::filesystem::path& errors, bool checkOnly) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    if (FILE* err = std::fopen(errors.c_str(), "w")) dup2(fileno(err), 2);
    close(fds[0]);
    close(fds[1]);
    const char* program = EVAC_KILL_DRIVER_PATH;
    if (checkOnly) execl(program, program, prefs.c_str(), "--check", static_cast<char*>(nullptr));
    else execl(program, program, prefs.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  return {pid, fds[0]};
}

std::string ReadToEnd(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  close(fd);
  return text;
}

TEST(PurchaseKill, NoKillLosesAnActionOrLeavesHalfOfOne) {
  TempDirectory temp;
  const auto prefs = temp.path() / "prefs.sqlite";
  const auto errors = temp.path() / "driver.err";
  const char* countText = std::getenv("EVAC_KILL_COUNT");
  const int kills = countText ? std::atoi(countText) : 300;
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  // Even kills count from the fork, so they may land while the file is opened and the defaults
  // are written; odd ones count from the driver's start line, so they land among the actions
  // however slow the start is (a sanitizer build).
  std::uniform_int_distribution<int> delayUs(0, 150'000);
  std::uniform_int_distribution<int> amongActionsUs(0, 40'000);

  long lastReported = 0;  // progress of the last action that had returned
  int killedAmongActions = 0;
  for (int kill = 0; kill < kills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    DriverRun run = Start(prefs, errors, false);
    ASSERT_GT(run.pid, 0);
    std::string said;
    if (kill % 2 == 1) {
      // Until the start line has arrived (or the driver has ended).
      char buffer[256];
      for (ssize_t n; said.find('\n') == std::string::npos && (n = read(run.out, buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<size_t>(n));
      std::this_thread::sleep_for(std::chrono::microseconds(amongActionsUs(random)));
    } else {
      std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    }
    ::kill(run.pid, SIGKILL);
    said += ReadToEnd(run.out);
    int status = 0;
    ASSERT_EQ(waitpid(run.pid, &status, 0), run.pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the driver stopped by itself (exit " << WEXITSTATUS(status)
                                     << "): " << ReadWholeFile(errors);

    std::istringstream lines(said);
    std::string line;
    bool started = false;
    long reported = lastReported;
    while (std::getline(lines, line)) {
      if (line.empty() || !std::isdigit(static_cast<unsigned char>(line.back()))) break;  // cut mid-line
      if (line.rfind("start ", 0) == 0) {
        started = true;
        const long found = std::stol(line.substr(6));
        // The file holds every action that returned, and at most the one the kill interrupted
        // after its commit.
        ASSERT_TRUE(found == lastReported || found == lastReported + 1)
            << "a restart found progress " << found << " after " << lastReported << " had been reported";
        reported = found;
      } else {
        reported = std::stol(line);
      }
    }
    if (started) {
      if (reported > lastReported + 1) ++killedAmongActions;
      lastReported = reported;
    }
  }
  // A last start checks the ledger of what the final kill left.
  DriverRun check = Start(prefs, errors, true);
  const std::string said = ReadToEnd(check.out);
  int status = 0;
  waitpid(check.pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said << ReadWholeFile(errors);
  EXPECT_GT(killedAmongActions, kills / 4) << "half the kills should land among the actions";
  RecordProperty("kills", kills);
  RecordProperty("actions", static_cast<int>(lastReported));
}

}  // namespace
}  // namespace evac
