// evac --level N through the real executable: the app hands the level to the game, which plays
// it without changing the saved progress.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/engine/prefs/TempDirectory.h"

namespace evac {
namespace {

std::string RunGame(const std::string& args, const TempDirectory& temp, int& exitCode) {
  const std::string out = (temp.path() / "out").string();
  const std::string command = std::string("timeout 120 ") + EVAC_GAME_PATH + " " + args + " >" + out + " 2>&1";
  const int status = std::system(command.c_str());
  exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ReadWholeFile(out);
}

TEST(LaunchLevel, HeadlessPlaysTheLevelAskedForAndKeepsTheSavedOne) {
  TempDirectory temp;
  const std::string prefs = (temp.path() / "p.sqlite").string();
  int code = 0;
  std::string said = RunGame("--headless --frames 10 --level 2 --prefs " + prefs, temp, code);
  EXPECT_EQ(code, 0) << said;
  EXPECT_NE(said.find("scene 2 ("), std::string::npos) << said;
  // Without the flag the saved progress decides: the launch stored nothing.
  said = RunGame("--headless --frames 10 --prefs " + prefs, temp, code);
  EXPECT_EQ(code, 0) << said;
  EXPECT_EQ(said.find("scene 2 ("), std::string::npos) << said;
}

}  // namespace
}  // namespace evac
