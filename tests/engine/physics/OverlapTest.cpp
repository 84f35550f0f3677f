#include <gtest/gtest.h>

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <vector>

#include "engine/physics/internal/Overlap.h"
#include "engine/random/Random.h"

namespace evac {
namespace {

ColliderShape Box(Vector3 center, Vector3 euler, Vector3 half) {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.center = center;
  s.rotation = Quaternion::Euler(euler.x, euler.y, euler.z);
  s.halfExtents = half;
  return s;
}

// Bullet's own closest points of two shapes placed as the colliders' shapes are: the reference
// the closed-form tests are held against.
btPointCollector GjkClosest(const btConvexShape& shapeA, const ColliderShape& a, const btConvexShape& shapeB,
                            const ColliderShape& b) {
  btVoronoiSimplexSolver simplex;
  btGjkEpaPenetrationDepthSolver epa;
  btGjkPairDetector gjk(&shapeA, &shapeB, &simplex, &epa);
  btGjkPairDetector::ClosestPointInput input;
  auto pose = [](const ColliderShape& s) {
    return btTransform(btQuaternion(s.rotation.x, s.rotation.y, s.rotation.z, s.rotation.w),
                       btVector3(s.center.x, s.center.y, s.center.z));
  };
  input.m_transformA = pose(a);
  input.m_transformB = pose(b);
  btPointCollector result;
  gjk.getClosestPoints(input, result, nullptr);
  return result;
}

TEST(BoxBoxOverlap, TouchingCountsAndAHairApartDoesNot) {
  struct Case {
    Vector3 at, euler;
    bool overlaps;
  };
  const Vector3 half{1, 1, 1};
  const Case cases[] = {
      {{2, 0, 0}, {0, 0, 0}, true},                 // faces touching
      {{2.001f, 0, 0}, {0, 0, 0}, false},
      {{1 + 1.41421f, 0, 0}, {0, 45, 0}, true},     // a corner touching a face
      {{1 + 1.4152f, 0, 0}, {0, 45, 0}, false},
      {{1.9f, 1.9f, 1.9f}, {0, 0, 0}, true},        // corners interpenetrating
      {{0, 0, 0}, {30, 60, 10}, true},              // same centre
  };
  const ColliderShape a = Box({0, 0, 0}, {0, 0, 0}, half);
  for (const Case& c : cases) EXPECT_EQ(overlap::BoxBoxOverlap(a, Box(c.at, c.euler, half)), c.overlaps) << c.at.x;
}

TEST(BoxBoxOverlap, AgreesWithGjkOnRandomPairs) {
  // Pairs close to touching are left out: GJK's own tolerance decides those.
  RandomSource random(7);
  int compared = 0, overlapping = 0;
  for (int i = 0; i < 4000; ++i) {
    auto v = [&](float lo, float hi) { return Vector3{random.Range(lo, hi), random.Range(lo, hi), random.Range(lo, hi)}; };
    // Every other pair turned about the vertical only, as walking characters are.
    auto turn = [&] { return i % 2 ? Vector3{0, random.Range(0.0f, 360.0f), 0} : v(0, 360); };
    const ColliderShape a = Box(v(-1, 1), turn(), v(0.2f, 2));
    const ColliderShape b = Box(v(-3, 3), turn(), v(0.2f, 2));
    btBoxShape shapeA(btVector3(a.halfExtents.x, a.halfExtents.y, a.halfExtents.z));
    btBoxShape shapeB(btVector3(b.halfExtents.x, b.halfExtents.y, b.halfExtents.z));
    shapeA.setMargin(0);
    shapeB.setMargin(0);
    const btPointCollector result = GjkClosest(shapeA, a, shapeB, b);
    if (!result.m_hasResult || std::fabs(result.m_distance) < 0.02f) continue;
    const bool expected = result.m_distance < 0;
    ++compared;
    overlapping += expected;
    ASSERT_EQ(overlap::BoxBoxOverlap(a, b), expected) << "pair " << i << ", GJK distance " << result.m_distance;
  }
  EXPECT_GT(compared, 3000);
  EXPECT_GT(overlapping, 500);
  EXPECT_LT(overlapping, compared - 500);
}
TEST(BoxCapsuleOverlap, UprightBoxAndStandingCapsuleAgreeWithTheGjkTest) {
  // The pair scan's GJK test on the shapes the records make (the box's margin inside it, the
  // capsule a segment swept by its radius), touching within 1e-4 m. Capsules are dropped in
  // all round the box, many about touching: beside faces, over edges and corners, above the
  // top and under the bottom. Only pairs GJK's own tolerance could decide either way are left
  // out.
  RandomSource random(5);
  int compared = 0, overlapping = 0;
  for (int i = 0; i < 6000; ++i) {
    const ColliderShape box = Box({random.Range(-5.0f, 5.0f), random.Range(0.0f, 2.0f), random.Range(-5.0f, 5.0f)},
                                  {0, random.Range(0.0f, 360.0f), 0},
                                  {random.Range(0.002f, 1.5f), random.Range(0.002f, 1.5f), random.Range(0.002f, 1.5f)});
    ColliderShape capsule;
    capsule.kind = ColliderShape::Kind::Capsule;
    capsule.axis = 1;
    capsule.rotation = Quaternion::Euler(0, random.Range(0.0f, 360.0f), 0);
    capsule.radius = random.Range(0.1f, 0.6f);
    capsule.halfHeight = random.Range(0.0f, 0.8f);
    // A direction from the box's centre, pushed out to about the touching distance or beyond.
    const Vector3 dir = Vector3{random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f)}.normalized();
    const float reach = box.halfExtents.magnitude() + capsule.radius + capsule.halfHeight;
    capsule.center = box.center + dir * (reach * random.Range(0.2f, 1.1f));
    ASSERT_TRUE(overlap::StandsUp(capsule));

    btBoxShape shapeA(btVector3(box.halfExtents.x, box.halfExtents.y, box.halfExtents.z));
    shapeA.setMargin(overlap::BoxMargin(box.halfExtents));
    btCapsuleShape shapeB(capsule.radius, capsule.halfHeight * 2);
    const btPointCollector result = GjkClosest(shapeA, box, shapeB, capsule);
    if (result.m_hasResult && std::fabs(result.m_distance - 1e-4f) < 1e-5f) continue;
    const bool expected = result.m_hasResult && result.m_distance <= 1e-4f;
    ++compared;
    overlapping += expected;
    ASSERT_EQ(overlap::UprightBoxStandingCapsuleOverlap(box, overlap::UprightYaw(box.rotation), capsule), expected)
        << "pair " << i << ", GJK distance " << result.m_distance;
  }
  EXPECT_GT(overlapping, 1000);
  EXPECT_LT(overlapping, compared - 1000);
}

TEST(BoxCapsuleOverlap, APathCalledClearKeepsTheCapsuleThatFarFromTheBoxAllTheWay) {
  // The character's sweeps and contact tests leave out a box only on this word, so it must
  // never be given for a box the capsule comes within the clearance of anywhere on its way
  // (Bullet's distance, along the path, including standing still). Paths run past, over, into
  // and beside turned boxes.
  RandomSource random(23);
  constexpr float kClearance = 0.01f;
  int cleared = 0, blocked = 0;
  for (int i = 0; i < 3000; ++i) {
    const ColliderShape box = Box({random.Range(-2.0f, 2.0f), random.Range(0.0f, 2.0f), random.Range(-2.0f, 2.0f)},
                                  {0, random.Range(0.0f, 360.0f), 0},
                                  {random.Range(0.05f, 1.5f), random.Range(0.05f, 1.5f), random.Range(0.05f, 1.5f)});
    ColliderShape capsule;
    capsule.kind = ColliderShape::Kind::Capsule;
    capsule.axis = 1;
    capsule.radius = random.Range(0.1f, 0.6f);
    capsule.halfHeight = random.Range(0.0f, 0.8f);
    const Vector3 from{random.Range(-4.0f, 4.0f), random.Range(-1.0f, 3.0f), random.Range(-4.0f, 4.0f)};
    const Vector3 to = i % 4 == 0 ? from
                                  : from + Vector3{random.Range(-2.0f, 2.0f), random.Range(-0.5f, 0.5f), random.Range(-2.0f, 2.0f)};
    const bool clear = overlap::StandingCapsulePathClear(box, overlap::UprightYaw(box.rotation), from, to, capsule.radius,
                                                         capsule.halfHeight, kClearance);
    btBoxShape shapeA(btVector3(box.halfExtents.x, box.halfExtents.y, box.halfExtents.z));
    shapeA.setMargin(overlap::BoxMargin(box.halfExtents));
    btCapsuleShape shapeB(capsule.radius, capsule.halfHeight * 2);
    float nearest = 1e9f;
    for (int k = 0; k <= 32; ++k) {
      capsule.center = from + (to - from) * (static_cast<float>(k) / 32);
      const btPointCollector result = GjkClosest(shapeA, box, shapeB, capsule);
      nearest = std::min(nearest, result.m_hasResult ? result.m_distance : -1.0f);
    }
    if (clear) {
      ASSERT_GT(nearest, kClearance - 1e-4f) << "path " << i;
    }
    cleared += clear;
    blocked += nearest <= kClearance;
  }
  // Both kinds are met, and most paths well apart are called clear.
  EXPECT_GT(blocked, 200);
  EXPECT_GT(cleared, 1000);
}

TEST(BoxBoxOverlap, UprightShortcutsGiveTheGeneralAnswersExactly) {
  // The sync takes an upright box's centre offset, yaw and bounds from the rotation's y and w;
  // the pair test and the grid must see the very numbers the general rotation gives.
  RandomSource random(11);
  std::vector<Quaternion> turns = {Quaternion::identity(), {0, 1, 0, 0}, {0, -1, 0, 0}, {0, 0.5f, 0, -0.5f}};
  for (int i = 0; i < 2000; ++i) turns.push_back(Quaternion::Euler(0, random.Range(-720.0f, 720.0f), 0));
  for (int i = 0; i < 500; ++i) turns.push_back(Quaternion{0, random.Range(-1.0f, 1.0f), 0, random.Range(-1.0f, 1.0f)}.normalized());
  for (const Quaternion& q : turns) {
    ASSERT_TRUE(overlap::IsUpright(q));
    ColliderShape box = Box({random.Range(-50.0f, 50.0f), 1, random.Range(-50.0f, 50.0f)}, {}, {0.3f, 0.9f, 1.7f});
    box.rotation = q;
    const overlap::Yaw general = overlap::YawOf(box), quick = overlap::UprightYaw(q);
    ASSERT_EQ(quick.xx, general.xx) << q.y << " " << q.w;
    ASSERT_EQ(quick.xz, general.xz) << q.y << " " << q.w;
    ASSERT_EQ(quick.zx, general.zx) << q.y << " " << q.w;
    ASSERT_EQ(quick.zz, general.zz) << q.y << " " << q.w;
    const Vector3 offset{random.Range(-2.0f, 2.0f), random.Range(-2.0f, 2.0f), random.Range(-2.0f, 2.0f)};
    ASSERT_EQ(ColliderShape::Rotate(q, offset), q * offset) << q.y << " " << q.w;
    const Bounds b = overlap::UprightBoxBounds(box, quick), expected = box.bounds();
    ASSERT_EQ(b.center, expected.center);
    ASSERT_EQ(b.extents.x, expected.extents.x) << q.y << " " << q.w;
    ASSERT_EQ(b.extents.y, expected.extents.y) << q.y << " " << q.w;
    ASSERT_EQ(b.extents.z, expected.extents.z) << q.y << " " << q.w;
  }
}

}  // namespace
}  // namespace evac
