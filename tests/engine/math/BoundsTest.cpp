/*
 * Checks the box geometry of Bounds, which is built from a centre and a full size and counts its
 * surface as part of the box.
 */
#include "engine/math/Bounds.h"

#include <gtest/gtest.h>

namespace evac {
namespace {

TEST(Bounds, ContainsIncludesTheBoundary) {
    const Bounds box{{1, 2, 3}, {2, 4, 6}};  // min (0, 0, 0), max (2, 4, 6)
    const Vector3 inside[] = {{0, 0, 0}, {2, 4, 6}, {0, 2, 3}, {2, 2, 3}, {1, 4, 3}, {1, 2, 0}, {1, 2, 3}};
    const Vector3 outside[] = {{-0.001f, 2, 3}, {2.001f, 2, 3}, {1, 4.001f, 3}, {1, 2, -0.001f}, {3, 5, 7}};
    for (Vector3 p : inside) EXPECT_TRUE(box.Contains(p)) << p;
    for (Vector3 p : outside) EXPECT_FALSE(box.Contains(p)) << p;
    // A box of size zero still contains its single point.
    EXPECT_TRUE(Bounds(Vector3::zero(), Vector3::zero()).Contains(Vector3::zero()));
}

TEST(Bounds, IntersectsCountsTouching) {
    const Bounds a{{0, 0, 0}, {2, 2, 2}};
    EXPECT_TRUE(a.Intersects(Bounds{{2, 0, 0}, {2, 2, 2}}));   // faces touch at x = 1
    EXPECT_TRUE(a.Intersects(Bounds{{2, 2, 2}, {2, 2, 2}}));   // corners touch
    // The half sizes add up to 2, so centres 2.01 apart leave a gap of 0.01.
    EXPECT_FALSE(a.Intersects(Bounds{{2.01f, 0, 0}, {2, 2, 2}}));
    EXPECT_TRUE(a.Intersects(Bounds{{0, 0, 0}, {0.1f, 0.1f, 0.1f}}));  // nested
}

TEST(Bounds, GrowsAndMeasures) {
    Bounds b{{0, 0, 0}, {0, 0, 0}};
    // The zero-size box already holds the origin, so growing to the point keeps 0 as a corner on
    // each axis.
    b.Encapsulate(Vector3{2, -1, 4});
    EXPECT_EQ(b.min(), Vector3(0, -1, 0));
    EXPECT_EQ(b.max(), Vector3(2, 0, 4));
    b.Encapsulate(Bounds{{-1, 0, 0}, {2, 2, 2}});
    EXPECT_EQ(b.min(), Vector3(-2, -1, -1));
    EXPECT_EQ(b.max(), Vector3(2, 1, 4));
    // Expand adds to the full size, not to each side: (4, 2, 5) becomes (6, 4, 7).
    b.Expand(2.0f);
    EXPECT_EQ(b.size(), Vector3(6, 4, 7));

    const Bounds unit{{0, 0, 0}, {2, 2, 2}};
    EXPECT_EQ(unit.ClosestPoint(Vector3{0.5f, 0.2f, -0.3f}), Vector3(0.5f, 0.2f, -0.3f));
    EXPECT_EQ(unit.ClosestPoint(Vector3{3, 0.5f, -5}), Vector3(1, 0.5f, -1));
    // The closest point is (1, 1, 0), which leaves (3, 4, 0) and 9 + 16 = 25.
    EXPECT_EQ(unit.SqrDistance(Vector3{4, 5, 0}), 25.0f);
    EXPECT_EQ(unit.SqrDistance(Vector3{0.5f, 0, 0}), 0.0f);
}

}  // namespace
}  // namespace evac
