/*
 * Checks how 3D vectors are turned, measured, projected and clamped, using many axis vectors whose
 * answers can be worked out by hand. Slerp and RotateTowards treat direction and length
 * separately, so their expected values are often a unit direction times a length. RotateTowards
 * takes its angle limit in radians, while Angle and SignedAngle answer in degrees.
 */
#include "engine/math/Vector3.h"

#include <gtest/gtest.h>

#include "tests/engine/math/VectorNear.h"

namespace evac {
namespace {

TEST(Vector3, SlerpTurnsDirectionAndLerpsLength) {
    const Vector3 diagonal = Vector3{1, 0, 1}.normalized();
    struct Case { Vector3 a, b; float t; Vector3 expected; };
    // In the third case, 30 degrees from right towards up is (cos 30, sin 30, 0), and the length
    // stays 2. A zero end has no direction, so the other end's is used while the length still goes
    // halfway from 0 to 2.
    const Case cases[] = {
        {Vector3::right(), Vector3::forward(), 0.5f, diagonal},
        {Vector3::right(), Vector3::forward() * 3.0f, 0.5f, diagonal * 2.0f},  // length 1 -> 3
        {Vector3::right() * 2.0f, Vector3::up() * 2.0f, 1.0f / 3.0f,
         Vector3{0.8660254f, 0.5f, 0} * 2.0f},  // a third of 90 degrees
        {Vector3::forward(), Vector3::forward() * 3.0f, 0.5f, Vector3::forward() * 2.0f},  // parallel
        {Vector3::zero(), Vector3::forward() * 2.0f, 0.5f, Vector3::forward()},             // zero end
        {Vector3::right(), Vector3::forward(), 2.0f, Vector3::forward()},                   // clamped
        {Vector3::right(), Vector3::forward(), 0.0f, Vector3::right()},
    };
    for (const Case& c : cases) EXPECT_TRUE(VectorNear(Vector3::Slerp(c.a, c.b, c.t), c.expected));
    // Without the clamp, t = 2 doubles the 90 degree turn, from right through forward to left.
    EXPECT_TRUE(VectorNear(Vector3::SlerpUnclamped(Vector3::right(), Vector3::forward(), 2.0f),
                    Vector3::left()));
}

TEST(Vector3, SlerpOfOppositeDirectionsTurnsThroughAPerpendicular) {
    // Opposite vectors have a zero cross product, so the turning plane has to be chosen. Up is
    // included because a fixed vertical axis could not turn it. A straight lerp would fail here,
    // as its midpoint has length 0.
    for (Vector3 a : {Vector3::forward(), Vector3::right() * 2.0f, Vector3::up()}) {
        Vector3 mid = Vector3::Slerp(a, -a, 0.5f);
        EXPECT_NEAR(mid.magnitude(), a.magnitude(), 1e-5f) << a;
        EXPECT_NEAR(Vector3::Dot(mid, a), 0.0f, 1e-5f) << a;
        EXPECT_TRUE(VectorNear(Vector3::Slerp(a, -a, 1.0f), -a));
    }
    // A ground-plane direction turns round on the ground, not through the sky.
    EXPECT_NEAR(Vector3::Slerp(Vector3::forward(), Vector3::back(), 0.5f).y, 0.0f, 1e-6f);
}

TEST(Vector3, RotateTowardsStepsAngleAndLengthThenLandsExactly) {
    // Both limits bind: the turn stops at 45 of 90 degrees, and the length grows by 1 of the 2
    // between 1 and 3.
    Vector3 step = Vector3::RotateTowards(Vector3::forward(), Vector3::right() * 3.0f,
                                          45.0f * Mathf::Deg2Rad, 1.0f);
    EXPECT_TRUE(VectorNear(step, Vector3{1, 0, 1}.normalized() * 2.0f));
    const Vector3 target{0.3f, 0.1f, 2.7f};
    // The turn needed is about 0.004 radians and the lengths differ by far less than 1, so both
    // limits cover the gap.
    EXPECT_EQ(Vector3::RotateTowards(Vector3{0.31f, 0.1f, 2.69f}, target, 0.1f, 1.0f), target);
    // Zero has no direction to turn from, so only the length limit matters, and 100 covers it.
    EXPECT_EQ(Vector3::RotateTowards(Vector3::zero(), target, 0.1f, 100.0f), target);
}

TEST(Vector3, AnglesAreInDegreesWithLeftHandedSign) {
    EXPECT_NEAR(Vector3::Angle(Vector3::forward(), Vector3::right()), 90.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Angle(Vector3::forward(), Vector3::back() * 5.0f), 180.0f, 1e-5f);
    // A zero vector has no direction, and the angle is then 0 rather than NaN.
    EXPECT_EQ(Vector3::Angle(Vector3::zero(), Vector3::right()), 0.0f);
    // Small angles keep their precision (acos of a dot product would round this to 0).
    EXPECT_NEAR(Vector3::Angle(Vector3::forward(), Vector3{0.0001f, 0, 1}), 0.0057296f, 1e-6f);
    // The axis gives the sign: seen about up, forward to right is positive, the same sense as a
    // positive yaw.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90.0f, 1e-5f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::left(), Vector3::up()), -90.0f, 1e-5f);
    EXPECT_EQ(Vector3::Cross(Vector3::forward(), Vector3::right()), Vector3::up());
}

TEST(Vector3, ProjectionAndClamping) {
    const Vector3 v{3, 4, 5};
    // The length of the axis must cancel out: the dot product 8 over the squared length 4 is 2,
    // and 2 * (0, 2, 0) gives y = 4.
    EXPECT_EQ(Vector3::Project(v, Vector3::up() * 2.0f), Vector3(0, 4, 0));
    EXPECT_EQ(Vector3::ProjectOnPlane(v, Vector3::up()), Vector3(3, 0, 5));
    EXPECT_EQ(Vector3::Project(v, Vector3::zero()), Vector3::zero());
    // The length is 5, so clamping to 1 divides each component by 5.
    EXPECT_TRUE(VectorNear(Vector3::ClampMagnitude(Vector3{3, 4, 0}, 1.0f), Vector3(0.6f, 0.8f, 0)));
    EXPECT_EQ(Vector3::ClampMagnitude(v, 100.0f), v);
    // A vector this short counts as having no direction and becomes zero instead of being scaled
    // up.
    EXPECT_EQ(Vector3(1e-6f, 0, 0).normalized(), Vector3::zero());
    // A step of 2 is longer than the distance of 1, so it must stop at the target and not pass it.
    EXPECT_EQ(Vector3::MoveTowards(Vector3::zero(), Vector3{0, 0, 1}, 2.0f), Vector3(0, 0, 1));
    EXPECT_EQ(Vector3::MoveTowards(Vector3::zero(), Vector3{0, 0, 4}, 1.0f), Vector3(0, 0, 1));
}

}  // namespace
}  // namespace evac
