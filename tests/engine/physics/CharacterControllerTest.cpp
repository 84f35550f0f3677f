#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "tests/engine/physics/PhysicsTestKit.h"

namespace evac::physics_test {
namespace {

struct Arena : PhysicsWorld {
  GameObject* hero = Object("hero", {0, 0, 0});
  CharacterController* cc = hero->AddComponent<CharacterController>();  // r 0.5, h 2, skin 0.08
  BoxCollider* Wall(Vector3 center, Vector3 size, float yawDegrees = 0) {
    GameObject* go = Object("wall", center);
    go->transform().SetRotation(Quaternion::Euler(0, yawDegrees, 0));
    return Box(go, size);
  }
  Vector3 at() const { return hero->transform().position(); }
};

TEST(PhysicsCharacterController, SlidesAlongAWall) {
  Arena a;
  a.Wall({2, 0, 0}, {1, 4, 40});  // face at x = 1.5
  CollisionFlags last = CollisionFlags::None;
  for (int i = 0; i < 50; ++i) last = a.cc->Move({0.2f, 0, 0.2f});
  EXPECT_TRUE(Any(last & CollisionFlags::Sides));
  EXPECT_LE(a.at().x, 1.0f);           // never closer than the radius
  EXPECT_GE(a.at().x, 1.0f - 0.1f);    // but up to the skin
  EXPECT_NEAR(a.at().z, 10.0f, 0.05f);  // the sideways part of every step is kept
  EXPECT_NEAR(a.at().y, 0.0f, 1e-5f);
}

TEST(PhysicsCharacterController, StopsInACornerWithoutJitter) {
  struct Case {
    const char* name;
    float yawB;  // second wall: square corner, or a sharp one
  };
  for (const Case& c : {Case{"square", 0}, Case{"sharp", -30}}) {
    SCOPED_TRACE(c.name);
    Arena a;
    a.Wall({2, 0, 0}, {1, 4, 20});
    a.Wall({0, 0, 2.5f}, {20, 4, 1}, c.yawB);
    std::vector<Vector3> trail;
    for (int i = 0; i < 80; ++i) {
      a.cc->Move({0.15f, 0, 0.25f});
      a.Step();
      trail.push_back(a.at());
    }
    for (size_t i = trail.size() - 20; i < trail.size(); ++i)
      EXPECT_TRUE(Vector3::Approximately(trail[i], trail.back(), 1e-5f)) << trail[i] << " vs " << trail.back();
    EXPECT_LE(trail.back().x, 1.0f);
    EXPECT_GT(trail.back().z, 0.5f);
  }
}

// Distance in the ground plane from p to a box turned about y (the capsule is upright and the
// boxes are taller than it, so this is the capsule's clearance).
float FlatClearance(Vector3 p, const BoxCollider& box) {
  const Transform& t = box.transform();
  Vector3 local = Quaternion::Inverse(t.rotation()) * (p - t.position());
  Vector3 h = box.size * 0.5f;
  float dx = std::max(std::fabs(local.x) - h.x, 0.0f), dz = std::max(std::fabs(local.z) - h.z, 0.0f);
  return std::sqrt(dx * dx + dz * dz);
}

TEST(PhysicsCharacterController, NeverEndsInsideASolidAfterRandomMoves) {
  Arena a;
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> coord(-8, 8), unit(-1, 1), yaw(0, 90), extent(0.3f, 3);
  std::vector<BoxCollider*> walls;
  for (int i = 0; i < 14; ++i) {
    Vector3 c{coord(rng), 1, coord(rng)};
    if (c.magnitude() < 2) continue;
    walls.push_back(a.Wall(c, {extent(rng), 4, extent(rng)}, yaw(rng)));
  }
  a.Step();
  int teleports = 0;
  for (int i = 0; i < 3000; ++i) {
    if (i % 100 == 99) {
      // Dropped anywhere, even into a wall: the next move must push it out.
      a.hero->transform().SetPosition({coord(rng), 0, coord(rng)});
      ++teleports;
    }
    a.cc->Move(Vector3{unit(rng), 0, unit(rng)} * 1.5f);
    const Vector3 p = a.at();
    for (BoxCollider* w : walls) ASSERT_GE(FlatClearance(p, *w), 0.5f - 1e-3f) << "move " << i << " at " << p;
    if (i % 10 == 0) a.Step();
  }
  EXPECT_EQ(teleports, 30);
}

TEST(PhysicsCharacterController, LandsStepsOntoLowLedgesAndStopsAtWalls) {
  Arena a;
  a.hero->transform().SetPosition({0, 1.5f, 0});
  a.Wall({0, -0.5f, 0}, {40, 1, 40});   // floor, top at y = 0
  a.Wall({3, 0.1f, 0}, {3, 0.2f, 6});   // ledge 0.2 high from x = 1.5
  a.Wall({6, 1, 0}, {1, 2, 6});         // wall from x = 5.5, 2 high
  EXPECT_FALSE(a.cc->isGrounded());
  a.cc->Move({0, -1, 0});
  EXPECT_TRUE(a.cc->isGrounded());
  EXPECT_NEAR(a.at().y, 1.0f + a.cc->skinWidth, 1e-3f);
  for (int i = 0; i < 25; ++i) a.cc->Move({0.1f, -0.2f, 0});
  EXPECT_TRUE(a.cc->isGrounded());
  EXPECT_NEAR(a.at().x, 2.5f, 1e-3f);
  EXPECT_NEAR(a.at().y, 1.2f + a.cc->skinWidth, 1e-3f);
  for (int i = 0; i < 40; ++i) a.cc->Move({0.1f, -0.2f, 0});
  EXPECT_LE(a.at().x, 5.0f);
  EXPECT_GE(a.at().x, 4.9f);
  EXPECT_TRUE(Any(a.cc->collisionFlags() & CollisionFlags::Sides));
}

TEST(PhysicsCharacterController, ControllersBlockEachOtherAndReportVelocity) {
  Arena a;
  GameObject* other = a.Object("other", {2, 0, 0});
  other->AddComponent<CharacterController>();
  a.world.RunFrame(0.02);
  a.cc->Move({0.2f, 0, 0});
  EXPECT_NEAR(a.cc->velocity().x, 10.0f, 1e-3f);  // 0.2 m in a 0.02 s frame
  for (int i = 0; i < 20; ++i) a.cc->Move({0.2f, 0, 0});
  EXPECT_NEAR(a.cc->velocity().x, 0.0f, 1e-3f);
  EXPECT_LE(a.at().x, 1.0f);
  EXPECT_GE(a.at().x, 0.9f);
  a.cc->SetEnabled(false);
  EXPECT_EQ(a.cc->Move({1, 0, 0}), CollisionFlags::None);  // a disabled controller stays put
  EXPECT_LE(a.at().x, 1.0f);
}

}  // namespace
}  // namespace evac::physics_test
