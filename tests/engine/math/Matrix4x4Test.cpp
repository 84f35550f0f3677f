/*
 * Checks 4x4 matrices built from translation, rotation and scale, along with their inverses and
 * the camera projections. Results are held against independent answers: the identity, the same
 * transform done by a quaternion, or corners worked out by hand. Elements are addressed as (row,
 * column), and points are transformed as columns, with the translation in column 3.
 */
#include "engine/math/Matrix4x4.h"

#include <gtest/gtest.h>

#include "tests/engine/math/VectorNear.h"

#include <random>

namespace evac {
namespace {

// Uses EXPECT rather than ASSERT, so one call reports each wrong cell together with the whole
// matrix.
void ExpectIdentity(const Matrix4x4& m, float eps) {
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            EXPECT_NEAR(m(row, col), row == col ? 1.0f : 0.0f, eps) << "(" << row << ", " << col << ")\n" << m;
}

TEST(Matrix4x4, TrsTimesInverseIsIdentity) {
    struct Case { Vector3 position; Quaternion rotation; Vector3 scale; };
    const Case cases[] = {
        {{0, 0, 0}, Quaternion::identity(), {1, 1, 1}},
        {{1, -2, 3}, Quaternion::Euler(30, 45, 60), {2, 0.5f, 3}},
        {{-100, 5, 40}, Quaternion::Euler(-90, 180, 10), {0.1f, 0.1f, 0.1f}},
        {{7, 0, -3}, Quaternion::Euler(0, 270, 0), {-1, 1, 1}},  // mirrored
    };
    for (const Case& c : cases) {
        Matrix4x4 m = Matrix4x4::TRS(c.position, c.rotation, c.scale);
        // Translations carry float error relative to their size.
        float eps = 1e-5f * Mathf::Max(1.0f, c.position.magnitude());
        ExpectIdentity(m * m.inverse(), eps);
        ExpectIdentity(m.inverse() * m, eps);
    }
    // A dense, non-affine matrix exercises every cofactor.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> value(-2.0f, 2.0f);
    for (int i = 0; i < 20; ++i) {
        Matrix4x4 m;
        for (float& e : m.m) e = value(rng);
        // Near-singular matrices are skipped because dividing by a small determinant magnifies
        // float error, which could exceed the tolerance below.
        if (Mathf::Abs(m.determinant()) < 0.1f) continue;
        ExpectIdentity(m * m.inverse(), 1e-4f);
    }
    // A scale with a zero axis has determinant 0 and no inverse; the answer is then a
    // default-constructed matrix, not infinities or NaN.
    EXPECT_EQ(Matrix4x4::Scale({1, 0, 1}).inverse(), Matrix4x4{});
}

TEST(Matrix4x4, MultiplyPointMatchesQuaternionRotation) {
    const Vector3 position{1, -2, 3}, scale{2, 0.5f, 3};
    const Quaternion rotation = Quaternion::Euler(30, 45, 60);
    const Matrix4x4 m = Matrix4x4::TRS(position, rotation, scale);
    for (Vector3 v : {Vector3{0, 0, 0}, Vector3{1, 0, 0}, Vector3{0.3f, -4, 2}}) {
        // TRS scales first, then rotates, then translates. MultiplyVector below must leave the
        // position out, since a direction has no place.
        Vector3 expected = position + rotation * Vector3::Scale(scale, v);
        EXPECT_TRUE(VectorNear(m.MultiplyPoint(v), expected, 1e-5f));
        EXPECT_TRUE(VectorNear(m.MultiplyPoint3x4(v), expected, 1e-5f));
        EXPECT_TRUE(VectorNear(m.MultiplyVector(v), rotation * Vector3::Scale(scale, v), 1e-5f));
    }
    // Composition applies the right-hand matrix first.
    const Matrix4x4 both = Matrix4x4::Translate({0, 10, 0}) * Matrix4x4::Rotate(Quaternion::Euler(0, 90, 0));
    EXPECT_TRUE(VectorNear(both.MultiplyPoint(Vector3::forward()), Vector3(1, 10, 0), 1e-6f));
    EXPECT_EQ(both.GetPosition(), Vector3(0, 10, 0));
    // The translation's y is element (1, 3), so transposing moves it to (3, 1).
    EXPECT_EQ(both.GetColumn(3), Vector4(0, 10, 0, 1));
    EXPECT_EQ(both(1, 3), 10.0f);
    EXPECT_EQ(both.transpose()(3, 1), 10.0f);
}

TEST(Matrix4x4, CameraLooksDownPlusZIntoOpenGLClipSpace) {
    // The near plane at 0.5 must land on z = -1 and the far plane at 100 on z = 1, after the
    // divide by w.
    const Matrix4x4 proj = Matrix4x4::Perspective(60.0f, 0.5f, 0.5f, 100.0f);
    EXPECT_TRUE(VectorNear(proj.MultiplyPoint({0, 0, 0.5f}), Vector3(0, 0, -1), 1e-5f));
    EXPECT_TRUE(VectorNear(proj.MultiplyPoint({0, 0, 100}), Vector3(0, 0, 1), 1e-4f));
    // 60 degrees is the full vertical view, so half of it at depth 10 reaches 10 * tan(30), about
    // 5.77. The aspect of 0.5 halves that sideways, and this corner must map to x = y = 1.
    const float halfHeight = 10.0f * std::tan(30.0f * Mathf::Deg2Rad);
    EXPECT_NEAR(proj.MultiplyPoint({0.5f * halfHeight, halfHeight, 10}).x, 1.0f, 1e-5f);
    EXPECT_NEAR(proj.MultiplyPoint({0.5f * halfHeight, halfHeight, 10}).y, 1.0f, 1e-5f);

    // The two opposite corners of the box fix both the scale and the offset of each axis.
    const Matrix4x4 ortho = Matrix4x4::Ortho(-4, 4, -2, 6, 1, 11);
    EXPECT_TRUE(VectorNear(ortho.MultiplyPoint({-4, -2, 1}), Vector3(-1, -1, -1), 1e-6f));
    EXPECT_TRUE(VectorNear(ortho.MultiplyPoint({4, 6, 11}), Vector3(1, 1, 1), 1e-6f));

    // A top-down camera above the origin: the target sits straight ahead, world right stays right.
    const Matrix4x4 view = Matrix4x4::LookAt({0, 10, -10}, {0, 0, 0}, Vector3::up());
    // The target is sqrt(100 + 100) from the camera, and all of that distance must show up as
    // positive z.
    EXPECT_TRUE(VectorNear(view.MultiplyPoint({0, 0, 0}), Vector3(0, 0, std::sqrt(200.0f)), 1e-4f));
    EXPECT_GT(view.MultiplyPoint({1, 0, 0}).x, 0.0f);
    EXPECT_GT(view.MultiplyPoint({0, 0, 1}).y, 0.0f);  // further forward is higher on screen
    ExpectIdentity(Matrix4x4::LookAt({0, 0, 0}, {0, 0, 5}), 1e-6f);
    // Straight down with up = y still gives a valid camera.
    const Matrix4x4 down = Matrix4x4::LookAt({0, 10, 0}, {0, 0, 0});
    EXPECT_TRUE(VectorNear(down.MultiplyPoint({0, 0, 0}), Vector3(0, 0, 10), 1e-5f));
    // A view matrix only turns and moves, so its determinant is 1; a collapsed axis would give 0
    // and a mirrored one -1.
    EXPECT_NEAR(down.determinant(), 1.0f, 1e-5f);
}

}  // namespace
}  // namespace evac
