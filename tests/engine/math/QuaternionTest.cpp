/*
 * Checks rotations by what they do to known axes, by comparison with other ways to build the same
 * rotation, and by reading their angles back. Angles are in degrees, and the x, y and z of an
 * Euler triple are pitch, yaw and roll, with y up and z forward. A quaternion and its negation are
 * the same rotation and compare equal with ==, so components are compared one by one only where
 * the exact target must come back.
 */
#include "engine/math/Quaternion.h"

#include <gtest/gtest.h>

#include "tests/engine/math/VectorNear.h"

#include <random>

namespace evac {
namespace {

// Measures the short way round, so 359.999 and 0 are 0.001 apart and a reading on either side of
// the wrap passes.
float AngleDiff(float a, float b) { return Mathf::Abs(Mathf::DeltaAngle(a, b)); }

TEST(Quaternion, PositiveYawTurnsForwardIntoRight) {
    EXPECT_TRUE(VectorNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right()));
    EXPECT_TRUE(VectorNear(Quaternion::AngleAxis(90, Vector3::up()) * Vector3::forward(), Vector3::right()));
    // Positive pitch tips the nose down; positive roll turns right into up.
    EXPECT_TRUE(VectorNear(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down()));
    EXPECT_TRUE(VectorNear(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up()));
}

TEST(Quaternion, EulerAppliesRollThenPitchThenYaw) {
    // Traced for the right axis: roll takes it to up, pitch takes up to forward, and yaw takes
    // forward back to right.
    const Quaternion q = Quaternion::Euler(90, 90, 90);
    // Any other order sends these axes elsewhere.
    EXPECT_TRUE(VectorNear(q * Vector3::right(), Vector3::right()));
    EXPECT_TRUE(VectorNear(q * Vector3::up(), Vector3::forward()));
    EXPECT_TRUE(VectorNear(q * Vector3::forward(), Vector3::down()));

    // The rightmost factor acts first, so the roll about forward is written last and the yaw
    // first.
    const Quaternion composed = Quaternion::AngleAxis(-70, Vector3::up()) *
                                Quaternion::AngleAxis(25, Vector3::right()) *
                                Quaternion::AngleAxis(130, Vector3::forward());
    EXPECT_EQ(Quaternion::Euler(25, -70, 130), composed);
}

TEST(Quaternion, EulerAnglesReadBackInRange) {
    struct Case { Vector3 in, expected; };
    // These pitches stay within 90 degrees of level, so each angle reads back as itself less or
    // plus whole turns: -30 as 330, 720.5 as 0.5.
    const Case cases[] = {
        {{10, 20, 30}, {10, 20, 30}},     {{-30, 200, 45}, {330, 200, 45}},
        {{80, 350, 10}, {80, 350, 10}},   {{0, 0, 0}, {0, 0, 0}},
        {{0, -90, 0}, {0, 270, 0}},       {{-89, 0, -1}, {271, 0, 359}},
        {{0, 720.5f, 0}, {0, 0.5f, 0}},
    };
    for (const Case& c : cases) {
        Vector3 e = Quaternion::Euler(c.in).eulerAngles();
        EXPECT_LT(AngleDiff(e.x, c.expected.x) + AngleDiff(e.y, c.expected.y) +
                      AngleDiff(e.z, c.expected.z),
                  2e-3f)
            << c.in << " read back as " << e;
    }

    // Any rotation, gimbal lock included, reads back as angles in [0, 360) naming the same rotation.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> angle(-720.0f, 720.0f);
    // With the nose straight up or down, yaw and roll turn about the same axis, so the separate
    // input angles cannot be recovered. A pitch of 180 has to read back as a different triple too.
    std::vector<Vector3> inputs = {{90, 0, 0}, {-90, 30, 40}, {90, 10, 70}, {270, 45, 0}, {180, 0, 0}};
    for (int i = 0; i < 200; ++i) inputs.push_back({angle(rng), angle(rng), angle(rng)});
    for (Vector3 in : inputs) {
        Quaternion q = Quaternion::Euler(in);
        Vector3 e = q.eulerAngles();
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(e[axis], 0.0f) << in;
            EXPECT_LT(e[axis], 360.0f) << in;
        }
        // Pitch never reads as steeper than straight up or down. A pitch of 180 is the same
        // rotation as pitch 0 with yaw and roll both 180.
        EXPECT_TRUE(e.x <= 90.0f || e.x >= 270.0f) << in << " -> " << e;
        // The rotations are compared, not the triples, because several triples can name one
        // rotation.
        EXPECT_LT(Quaternion::Angle(Quaternion::Euler(e), q), 0.05f) << in << " -> " << e;
    }
}

TEST(Quaternion, LookRotationOfKnownDirections) {
    // A zero direction gives no heading, so the result is the identity.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
    EXPECT_EQ(Quaternion::LookRotation(Vector3::forward() * 5.0f), Quaternion::identity());
    EXPECT_EQ(Quaternion::LookRotation(Vector3::right()), Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(Quaternion::LookRotation(Vector3::back()), Quaternion::Euler(0, 180, 0));
    // Looking straight along the y axis leaves the heading open; pure pitch is the answer pinned
    // here.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::down()), Quaternion::Euler(90, 0, 0));
    EXPECT_EQ(Quaternion::LookRotation(Vector3::up()), Quaternion::Euler(-90, 0, 0));
    EXPECT_EQ(Quaternion::LookRotation(Vector3{-1, 0, -1}), Quaternion::Euler(0, 225, 0));
    // The second argument sets the roll: -90 about forward turns up into right.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::forward(), Vector3::right()), Quaternion::Euler(0, 0, -90));

    // A general direction and up: forward lands on the direction, up stays in their plane.
    const Vector3 direction = Vector3{1, -2, 3}.normalized();
    const Quaternion q = Quaternion::LookRotation(direction * 4.0f, Vector3{0.2f, 1, 0});
    EXPECT_TRUE(VectorNear(q * Vector3::forward(), direction));
    // If right is perpendicular to the given up, the rotated up lies in the plane of that vector
    // and the direction. The next check picks the upper of its two sides.
    EXPECT_NEAR(Vector3::Dot(q * Vector3::right(), Vector3{0.2f, 1, 0}), 0.0f, 1e-5f);
    EXPECT_GT((q * Vector3::up()).y, 0.0f);
}

TEST(Quaternion, FromToRotationMapsFromOntoTo) {
    // Opposite vectors have no single turning axis and parallel ones need no turn, so both cases
    // need an answer that does not come from a plain cross product.
    const std::pair<Vector3, Vector3> cases[] = {
        {Vector3::forward(), Vector3::right()}, {Vector3{1, 2, 3}, Vector3{-3, 0.5f, 2}},
        {Vector3::up(), Vector3::down()},       {Vector3::forward(), Vector3::back() * 2.0f},
        {Vector3{1, 1, 0}, Vector3{2, 2, 0}},
    };
    for (auto [from, to] : cases)
        EXPECT_TRUE(VectorNear(Quaternion::FromToRotation(from, to) * from.normalized(), to.normalized()));
    // Turning round on the ground is a yaw.
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::forward(), Vector3::back()), Quaternion::Euler(0, 180, 0));
}

TEST(Quaternion, RotateTowardsTakesTheShorterArcAndLandsExactly) {
    // The short way crosses 0: 350 to 10 is 20 degrees, so a step of 5 reaches 355 and leaves 15.
    const Quaternion from = Quaternion::Euler(0, 350, 0);
    const Quaternion to = Quaternion::Euler(0, 10, 0);
    EXPECT_NEAR(Quaternion::Angle(from, to), 20.0f, 1e-3f);
    Quaternion step = Quaternion::RotateTowards(from, to, 5.0f);
    EXPECT_NEAR(step.eulerAngles().y, 355.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(step, to), 15.0f, 1e-3f);

    Quaternion landed = Quaternion::RotateTowards(from, to, 25.0f);
    // The 25 degree limit covers the 20 degree gap. Components are checked because == would also
    // accept the negated target.
    EXPECT_EQ(landed.x, to.x);
    EXPECT_EQ(landed.y, to.y);
    EXPECT_EQ(landed.z, to.z);
    EXPECT_EQ(landed.w, to.w);
}

TEST(Quaternion, SlerpAndLerpFollowTheShorterArc) {
    const Quaternion a = Quaternion::Euler(0, 0, 0);
    const Quaternion b = Quaternion::Euler(0, 90, 0);
    // The same rotation as b, but on the far side from a. Interpolating towards it without
    // flipping a sign would take the 270 degree way and give a yaw of -135 at the middle instead
    // of 45.
    const Quaternion negB{-b.x, -b.y, -b.z, -b.w};
    EXPECT_EQ(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0));
    EXPECT_EQ(Quaternion::Slerp(a, negB, 0.5f), Quaternion::Euler(0, 45, 0));
    EXPECT_EQ(Quaternion::Slerp(a, b, 0.25f), Quaternion::Euler(0, 22.5f, 0));
    EXPECT_EQ(Quaternion::Slerp(a, b, 3.0f), b);
    EXPECT_EQ(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::Euler(0, 180, 0));
    EXPECT_EQ(Quaternion::Lerp(a, negB, 0.5f), Quaternion::Euler(0, 45, 0));
    // At 0.01 degrees the dot product is about 4e-9 below 1, which a float cannot hold, so acos of
    // it would give 0.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 10, 0), Quaternion::Euler(0, 10.01f, 0)), 0.01f, 2e-3f);
}

TEST(Quaternion, InverseAndEquality) {
    const Quaternion q = Quaternion::Euler(30, 60, 90);
    EXPECT_EQ(q * Quaternion::Inverse(q), Quaternion::identity());
    EXPECT_EQ(q, (Quaternion{-q.x, -q.y, -q.z, -q.w}));  // same rotation
    // One degree of yaw must still count as different, which limits how loose == may be.
    EXPECT_NE(q, Quaternion::Euler(30, 61, 90));
    const Vector3 v{1, 2, 3};
    EXPECT_TRUE(VectorNear(Quaternion::Inverse(q) * (q * v), v));
    // A zero axis defines no turn, whatever the angle.
    EXPECT_EQ(Quaternion::AngleAxis(45, Vector3::zero()), Quaternion::identity());
}

}  // namespace
}  // namespace evac
