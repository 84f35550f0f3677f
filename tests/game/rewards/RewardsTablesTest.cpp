// The end screen's lookup tables: the needle's zones and the leaderboard's rank bands at their
// edges, and the names the board draws from.
#include <gtest/gtest.h>

#include <string_view>
#include <utility>
#include <vector>

#include "game/rewards/LeaderBoardManager.h"
#include "game/rewards/LevelEndScoreMultiplierController.h"

namespace evac {
namespace {

// The zones mirror each other around 0, and an edge belongs to the outer, lower zone on both
// sides: 5 and 355 both show 4, 10 and 350 both show 3, 20 and 340 both show 2.
TEST(MultiplierZones, ShownAndPaidFactorsAtTheZoneEdges) {
  const std::pair<float, int> shown[] = {
      {0, 5},    {3, 5},    {4.99f, 5}, {5, 4},    {9.99f, 4}, {10, 3},   {19.99f, 3}, {20, 2},
      {32, 2},   {180, 2},  {328, 2},   {340, 2},  {340.01f, 3}, {350, 3}, {350.01f, 4}, {355, 4},
      {355.01f, 5}, {357, 5}, {359.99f, 5}};
  for (auto [angle, factor] : shown) {
    EXPECT_EQ(LevelEndScoreMultiplierController::ShownFactor(angle), factor) << angle;
    // The payout is one below the factor shown: angle 0 shows 5 and pays 4, angle 180 shows 2 and
    // pays 1.
    EXPECT_EQ(LevelEndScoreMultiplierController::PayoutFactor(angle), factor - 1) << angle;
  }
}

// A band includes its upper rank, so 10 gives 100 and 11 already gives 200. Both ends of each
// range are listed because the widths differ; ranks below 1 or above 600 are not covered.
TEST(LeaderBoardBands, BandForEachRankRange) {
  const std::pair<int, int> bands[] = {
      {1, 100},     {10, 100},    {11, 200},    {20, 200},    {21, 300},    {30, 300},    {31, 400},
      {40, 400},    {41, 500},    {50, 500},    {51, 750},    {100, 750},   {101, 1000},  {200, 1000},
      {201, 1500},  {250, 1500},  {251, 2000},  {350, 2000},  {351, 2500},  {400, 2500},  {401, 3000},
      {500, 3000},  {501, 4000},  {600, 4000}};
  for (auto [rank, band] : bands) EXPECT_EQ(LeaderBoardManager::RankBand(rank), band) << rank;
}

TEST(LeaderBoardNames, TheTwentyFirstNamesInTheirOrder) {
  const std::vector<std::string_view> expected = {
      "James", "Helen", "Stephanie", "Tyler",    "Noah",     "Amber",   "Jeffrey", "Robert", "John",   "Joe",
      "Bob",   "Varel", "David",     "Banana",   "Mary",     "Patricia", "Jennifer", "Barbara", "Anthony", "Sandra"};
  // Held in a local so that both iterators come from the same object.
  const auto names = LeaderBoardManager::Names();
  EXPECT_EQ(std::vector<std::string_view>(names.begin(), names.end()), expected);
}

}  // namespace
}  // namespace evac
