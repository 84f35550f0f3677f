#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/internal/ListPool.h"
#include "engine/random/Random.h"

namespace evac {
namespace {

// Lists growing past their room, emptied, refilled and thinned out at random, in a pool sized
// small enough that it closes its gaps many times (and once has to grow): every list reads as
// a plain vector kept alongside it.
TEST(ListPool, ListsKeepTheirEntriesThroughGrowthGapClosingAndRemoval) {
  constexpr int kSlots = 24;
  ListPool<int> pool;
  pool.Reserve(kSlots, 2);
  std::vector<std::vector<int>> expected(kSlots);
  RandomSource random(11);
  for (int round = 0; round < 3000; ++round) {
    const int slot = random.Range(0, kSlots);
    std::vector<int>& want = expected[static_cast<size_t>(slot)];
    const int what = random.Range(0, 10);
    if (what < 6) {
      pool.Push(slot, round);
      want.push_back(round);
    } else if (what < 9 && !want.empty()) {
      const uint32_t at = static_cast<uint32_t>(random.Range(0, static_cast<int>(want.size())));
      pool.SwapOut(slot, at);
      want[at] = want.back();
      want.pop_back();
    } else if (what == 9 && random.Range(0, 4) == 0) {
      pool.Clear(slot);
      want.clear();
    }
    for (int s = 0; s < kSlots; ++s) {
      const ListPool<int>::View list = pool.of(s);
      ASSERT_EQ(std::vector<int>(list.begin(), list.end()), expected[static_cast<size_t>(s)])
          << "slot " << s << " after round " << round;
    }
  }
}

}  // namespace
}  // namespace evac
