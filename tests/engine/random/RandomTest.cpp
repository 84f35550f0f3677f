/*
 * Checks a seeded random generator, from its raw 32-bit words up to ranges, averages and points in
 * a circle or sphere. Each test builds its own generators from fixed seeds, so results repeat from
 * run to run and no state is shared. Two generators agree just as long as they get the same calls
 * in the same order.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "engine/random/Random.h"

namespace evac {
namespace {

TEST(Random, SameSeedSameSequenceDifferentSeedDifferentSequence) {
  RandomSource a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const uint32_t x = a.NextU32();
    EXPECT_EQ(x, b.NextU32());
    // Once a difference is found the short circuit stops drawing from c, while a and b go on in
    // step.
    differs = differs || x != c.NextU32();
  }
  EXPECT_TRUE(differs);
  a.Seed(7);
  b.Seed(7);
  EXPECT_EQ(a.Range(0, 1000), b.Range(0, 1000));
  EXPECT_FLOAT_EQ(a.Range(-5.0f, 5.0f), b.Range(-5.0f, 5.0f));
  RandomSource zero(0);  // a zero seed still yields a working generator
  EXPECT_NE(zero.NextU32() | zero.NextU32(), 0u);
}

TEST(Random, IntegerRangeIsHalfOpen) {
  struct Case {
    int min, max;
  };
  // Covers a single value, a sign change, empty and reversed ranges that must give min, and the
  // full int span, whose width of 4294967295 does not fit an int.
  const Case cases[] = {{0, 1}, {0, 2}, {-3, 3}, {5, 5}, {9, 4}, {-2147483647 - 1, 2147483647}};
  RandomSource r(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
    bool sawMin = false, sawTop = false;
    for (int i = 0; i < 2000; ++i) {
      const int v = r.Range(c.min, c.max);
      if (c.max <= c.min) {
        ASSERT_EQ(v, c.min);
        continue;
      }
      ASSERT_GE(v, c.min);
      ASSERT_LT(v, c.max);
      sawMin = sawMin || v == c.min;
      sawTop = sawTop || v == c.max - 1;
    }
    // 2000 draws can be expected to hit both ends of a narrow range, such as -3 and 2 for {-3, 3},
    // but not those of the full span.
    if (c.max > c.min && static_cast<int64_t>(c.max) - c.min < 100) {
      EXPECT_TRUE(sawMin);
      EXPECT_TRUE(sawTop);
    }
  }
}

TEST(Random, FloatRangeIsClosedAndBothEndsAreReachable) {
  // The mapping from raw bits: all zeros and all ones land exactly on the ends.
  EXPECT_EQ(RandomSource::UnitFloat(0), 0.0f);
  EXPECT_EQ(RandomSource::UnitFloat(0xffffffffu), 1.0f);
  // One bit short of all ones must stay below 1, so rounding may not widen the top end.
  EXPECT_LT(RandomSource::UnitFloat(0xfffffeffu), 1.0f);
  const std::array<std::pair<float, float>, 4> ranges = {{{0, 1}, {-1, 1}, {0.1f, 0.7f}, {-1000.3f, 12.9f}}};
  for (auto [lo, hi] : ranges) {
    EXPECT_EQ(RandomSource::Lerp(lo, hi, 0.0f), lo);
    // Compared exactly, because lo + (hi - lo) * t can miss hi by a rounding step.
    EXPECT_EQ(RandomSource::Lerp(lo, hi, 1.0f), hi);
    EXPECT_LE(RandomSource::Lerp(lo, hi, RandomSource::UnitFloat(0xfffffeffu)), hi);
  }
  RandomSource r(11);
  for (int i = 0; i < 10000; ++i) {
    const float v = r.Range(0.1f, 0.7f);
    ASSERT_GE(v, 0.1f);
    ASSERT_LE(v, 0.7f);
  }
}

TEST(Random, DistributionIsRoughlyEven) {
  RandomSource r(5);
  std::array<int, 10> buckets{};
  const int n = 100000;
  double sum = 0;
  for (int i = 0; i < n; ++i) {
    ++buckets[static_cast<size_t>(r.Range(0, 10))];
    sum += r.value();
  }
  for (int count : buckets) EXPECT_NEAR(count, n / 10, n / 100);  // within 10 %
  EXPECT_NEAR(sum / n, 0.5, 0.01);
  for (int i = 0; i < 1000; ++i) {
    EXPECT_LE(r.insideUnitSphere().sqrMagnitude(), 1.0f);
    EXPECT_NEAR(r.onUnitSphere().magnitude(), 1.0f, 1e-4f);
    EXPECT_LE(r.insideUnitCircle().sqrMagnitude(), 1.0f);
  }
}

}  // namespace
}  // namespace evac
