/*
 * Checks how autoplay's command-line arguments become a level range and a seed, and that malformed
 * ones throw UsageError, from one table in which a first level of 0 marks a refusal.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/autoplay/AutoplayRun.h"
#include "engine/base/UsageError.h"

namespace evac {
namespace {

TEST(AutoplayArgs, LevelRangesAndTheirMistakes) {
  struct Case {
    std::vector<std::string> args;
    int first, last;  // 0, 0: refused
    uint64_t seed = 1;
  };
  // With no arguments the range comes back as 1 and 0, so a last level of 0 is an accepted result
  // here.
  const Case cases[] = {
      {{}, 1, 0},
      {{"--levels", "3-7"}, 3, 7},
      {{"--levels", "5"}, 5, 5},
      {{"--levels", "2-2", "--seed", "9"}, 2, 2, 9},
      {{"--levels", "7-3"}, 0, 0},
      {{"--levels", "0-3"}, 0, 0},
      {{"--levels", "a-b"}, 0, 0},
      {{"--levels", "3-"}, 0, 0},
      {{"--levels"}, 0, 0},
      {{"--seed", "0"}, 0, 0},
      {{"--frames", "10"}, 0, 0},
  };
  for (const Case& c : cases) {
    std::string text;
    for (const std::string& a : c.args) text += a + " ";
    if (c.first == 0) {
      EXPECT_THROW(ParseAutoplayArgs(c.args), UsageError) << text;
      continue;
    }
    const AutoplayRunOptions o = ParseAutoplayArgs(c.args);
    EXPECT_EQ(o.play.firstLevel, c.first) << text;
    EXPECT_EQ(o.play.lastLevel, c.last) << text;
    EXPECT_EQ(o.seed, c.seed) << text;
  }
}

}  // namespace
}  // namespace evac
