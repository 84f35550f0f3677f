/*
 * Checks the scalar math helpers against worked values: rounding, turns and steps in degrees,
 * interpolation, wrapping and damping. Comparison is exact where the result must be exact and has
 * a small tolerance where float error is expected. Only the damping test carries state from one
 * call to the next.
 */
#include "engine/math/Mathf.h"

#include <gtest/gtest.h>

namespace evac {
namespace {

TEST(Mathf, RoundHalvesToEven) {
    struct Case { float v; int expected; };
    // A tie goes to the even neighbour, so 1.5 and 2.5 both give 2. The last value catches
    // rounding done by adding 0.5 in float: floats are 1 apart there, so 10000001.5 would become
    // 10000002.
    const Case cases[] = {
        {0.5f, 0},  {1.5f, 2},   {2.5f, 2},   {3.5f, 4},   {-0.5f, 0}, {-1.5f, -2},
        {-2.5f, -2}, {2.4999f, 2}, {2.5001f, 3}, {-2.6f, -3}, {7.0f, 7},  {1e7f + 1.0f, 10000001},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::RoundToInt(c.v), c.expected) << c.v;
        EXPECT_EQ(Mathf::Round(c.v), static_cast<float>(c.expected)) << c.v;
    }
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
}

TEST(Mathf, DeltaAngleIsShortestSignedTurn) {
    struct Case { float current, target, expected; };
    // The result lies above -180 and up to 180, so half a turn is +180 even when the target is
    // -180, and 190 becomes -170.
    const Case cases[] = {
        {10, 350, -20}, {350, 10, 20}, {0, 180, 180}, {0, -180, 180}, {0, 190, -170},
        {0, 540, 180},  {720, 10, 10}, {-30, 30, 60},  {45, 45, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.expected, 1e-4f)
            << c.current << " -> " << c.target;
}

TEST(Mathf, MoveTowardsAngleGoesRoundTheShortWayAndLandsExactly) {
    struct Case { float current, target, maxDelta, expected; };
    // Results are not wrapped into one turn: 0 towards 270 is a turn of -90, so a step of 45 gives
    // -45, not 315.
    const Case cases[] = {
        {350, 10, 5, 355}, {10, 350, 5, 5}, {350, 10, 30, 10}, {350, 10, 20.5f, 10},
        {0, 90, 90, 90},   {0, 270, 45, -45},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Mathf::MoveTowardsAngle(c.current, c.target, c.maxDelta), c.expected, 1e-4f)
            << c.current << " -> " << c.target << " by " << c.maxDelta;
    // Within the step the result is the target itself, not target +- 360.
    EXPECT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 30.0f), 10.0f);
    EXPECT_NEAR(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f, 1e-4f);
}

TEST(Mathf, ScalarHelpers) {
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-2.0f), -1.0f);
    EXPECT_EQ(Mathf::Lerp(0, 10, 2), 10);
    EXPECT_EQ(Mathf::LerpUnclamped(0, 10, 2), 20);
    // An empty range gives 0 rather than a division by zero.
    EXPECT_EQ(Mathf::InverseLerp(2, 2, 5), 0);
    EXPECT_EQ(Mathf::InverseLerp(10, 20, 15), 0.5f);
    EXPECT_EQ(Mathf::MoveTowards(0, 1, 5), 1);
    EXPECT_EQ(Mathf::MoveTowards(1, -1, 0.5f), 0.5f);
    // Negative input wraps upwards: -1 + 3 = 2.
    EXPECT_NEAR(Mathf::Repeat(-1.0f, 3.0f), 2.0f, 1e-6f);
    EXPECT_NEAR(Mathf::Repeat(7.5f, 3.0f), 1.5f, 1e-6f);
    // One trip up and back is 4 long, so 3.5 is on the way down, 0.5 from the bottom.
    EXPECT_NEAR(Mathf::PingPong(3.5f, 2.0f), 0.5f, 1e-6f);
    EXPECT_NEAR(Mathf::PingPong(1.5f, 2.0f), 1.5f, 1e-6f);
    EXPECT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5);
    EXPECT_EQ(Mathf::SmoothStep(0, 10, -1), 0);
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
    EXPECT_EQ(Mathf::Max({3.0f, -1.0f, 7.0f}), 7.0f);
}

TEST(Mathf, SmoothDampConvergesWithoutOvershoot) {
    float position = 0.0f, velocity = 0.0f;
    for (int i = 0; i < 300; ++i) {
        // The velocity has to persist across steps. 300 steps of 1/60 s make 5 s, over sixteen
        // times the 0.3 smoothing time, which leaves almost none of the gap.
        position = Mathf::SmoothDamp(position, 10.0f, velocity, 0.3f, 1.0f / 60.0f);
        ASSERT_LE(position, 10.0f);
    }
    EXPECT_NEAR(position, 10.0f, 1e-3f);
}

}  // namespace
}  // namespace evac
