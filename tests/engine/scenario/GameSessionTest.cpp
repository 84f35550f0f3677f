#include "engine/scenario/GameSession.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/scene/World.h"

namespace evac {
namespace {

std::vector<int> FirstDraws(std::optional<uint64_t> seed) {
  SessionOptions options;
  options.buildFile = "tests/assets/scenario/build.json";
  options.inMemoryPrefs = true;
  options.seed = seed;
  std::ostringstream messages;
  auto world = OpenSession(options, messages);
  std::vector<int> draws;
  for (int i = 0; i < 8; ++i) draws.push_back(world->random().Range(0, 1 << 30));
  return draws;
}

// Seed 0 is a seed like any other: two runs with it draw the same numbers.
TEST(GameSession, EverySeedGivenRepeatsZeroIncluded) {
  EXPECT_EQ(FirstDraws(0), FirstDraws(0));
  EXPECT_EQ(FirstDraws(7), FirstDraws(7));
  EXPECT_NE(FirstDraws(0), FirstDraws(7));
}

}  // namespace
}  // namespace evac
