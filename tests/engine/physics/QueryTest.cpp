#include <gtest/gtest.h>

#include "engine/assets/ProjectSettings.h"
#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsTestKit.h"

namespace evac::physics_test {
namespace {

TEST(PhysicsQueries, OverlapSphereKeepsCreationOrderAndHonoursMasks) {
  PhysicsWorld w;
  const int enemy = w.world.project().LayerIndex("Enemy");
  ASSERT_GT(enemy, 0);
  // Made in this order; placed so that the broadphase would not return them in it.
  GameObject* far = w.Object("far", {3, 0, 0});
  w.Sphere(far, 0.5f)->gameObject().layer = enemy;
  GameObject* trigger = w.Object("trigger", {-2, 0, 0});
  w.Sphere(trigger, 1, true);
  GameObject* box = w.Object("box", {0, 0, 1.5f});
  w.Box(box, {1, 1, 1})->gameObject().layer = enemy;  // near face exactly at z = 1: touching
  GameObject* capsule = w.Object("capsule", {0, 5, 0});
  capsule->AddComponent<CapsuleCollider>()->direction = 0;  // out of reach
  GameObject* sleeping = w.Object("sleeping", {0, 0, 0});
  w.Sphere(sleeping, 1);
  sleeping->SetActive(false);
  GameObject* disabled = w.Object("disabled", {0, 0, 0});
  w.Sphere(disabled, 1)->SetEnabled(false);
  w.Step();

  auto names = [](const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (Collider* c : cs) out.push_back(c->gameObject().name);
    return out;
  };
  using Names = std::vector<std::string>;
  const uint32_t enemyMask = w.world.project().LayerMask({"Enemy"});
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2.5f)), (Names{"far", "trigger", "box"}));
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2.5f, enemyMask)), (Names{"far", "box"}));
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2.5f, 1u << 0)), (Names{"trigger"}));
  EXPECT_EQ(Physics::OverlapSphereCount({0, 0, 0}, 2.5f, enemyMask), 2);
  EXPECT_EQ(Physics::OverlapSphereCount({0, 0, 0}, 0.999f), 0);  // box and trigger are 1 away
  EXPECT_EQ(Physics::OverlapSphereCount({0, 0, 0}, 1.0f), 2);
  std::vector<Collider*> reused{nullptr, nullptr};
  Physics::OverlapSphere({0, 0, 0}, 2.5f, enemyMask, reused);
  EXPECT_EQ(names(reused), (Names{"far", "box"}));

  // Coming back keeps the creation order, not the order of (re)enabling.
  disabled->GetComponent<SphereCollider>()->SetEnabled(true);
  sleeping->SetActive(true);
  trigger->GetComponent<SphereCollider>()->SetEnabled(false);
  trigger->GetComponent<SphereCollider>()->SetEnabled(true);
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2.5f)), (Names{"far", "trigger", "box", "sleeping", "disabled"}));
}

TEST(PhysicsQueries, BoundsIncludeTheBoundaryAndFollowScale) {
  PhysicsWorld w;
  GameObject* parent = w.Object("parent", {1, 0, 0});
  parent->transform().SetLocalScale({2, 1, 1});
  GameObject* child = w.Object("child", {1, 0, 0}, &parent->transform());
  BoxCollider* box = w.Box(child, {2, 2, 2});
  box->center = {0, 1, 0};
  const Bounds b = box->bounds();
  EXPECT_EQ(b.min(), (Vector3{-1, 0, -1}));
  EXPECT_EQ(b.max(), (Vector3{3, 2, 1}));
  EXPECT_TRUE(b.Contains({3, 2, 1}));
  EXPECT_TRUE(b.Contains({-1, 0, 0}));
  EXPECT_FALSE(b.Contains({3.001f, 1, 0}));

  // A sphere takes the largest scale axis; the world follows at the next step.
  GameObject* ball = w.Object("ball", {0, 0, 10}, &parent->transform());
  w.Sphere(ball, 0.5f);
  w.Step();
  const Vector3 probe{-1.05f, 0, 10};
  EXPECT_EQ(Physics::OverlapSphereCount(probe, 0.1f), 1);  // radius 1 around x = 0
  parent->transform().SetLocalScale({1, 1, 1});             // radius 0.5 around x = 0.5
  EXPECT_EQ(Physics::OverlapSphereCount(probe, 0.1f), 1);  // not synced yet
  w.Step();
  EXPECT_EQ(Physics::OverlapSphereCount(probe, 0.1f), 0);
  parent->transform().SetPosition({-0.5f, 0, 0});          // ball at x = -1
  Physics::SyncTransforms();
  EXPECT_EQ(Physics::OverlapSphereCount(probe, 0.1f), 1);
}

TEST(PhysicsQueries, RaycastHitsTheNearestSolidAndSkipsTriggersUnlessAsked) {
  PhysicsWorld w;
  w.Sphere(w.Object("pickup", {0, 0, 2}), 0.5f, true);
  w.Box(w.Object("wall", {0, 0, 5}), {4, 4, 1});
  w.Box(w.Object("behind", {0, 0, 8}), {4, 4, 1});
  w.Step();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, Physics::kAllLayers, &hit));
  EXPECT_EQ(hit.collider->gameObject().name, "wall");
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1, 1e-4f);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4.4f));
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, Physics::kAllLayers, &hit, true));
  EXPECT_EQ(hit.collider->gameObject().name, "pickup");
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, 1u << 7));
}

TEST(PhysicsQueries, RaysAndSweepsSeeTheVolumeAsItIsNowAfterBulletFirstMetIt) {
  // Bullet's copy of a volume is made on the first ray, sweep or shape test that needs it;
  // every change after that (scale, size, a slot passed on to another collider) must reach it.
  PhysicsWorld w;
  GameObject* wall = w.Object("wall", {0, 0, 5});
  BoxCollider* box = w.Box(wall, {2, 2, 1});
  w.Step();
  RaycastHit hit;
  const Vector3 side{1.5f, 0, 0}, forward{0, 0, 1};
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, forward, 100, Physics::kAllLayers, &hit));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_FALSE(Physics::Raycast(side, forward, 100));

  wall->transform().SetLocalScale({2, 1, 4});  // 4 wide, 4 deep
  w.Step();
  ASSERT_TRUE(Physics::Raycast(side, forward, 100, Physics::kAllLayers, &hit));
  EXPECT_NEAR(hit.distance, 3, 1e-3f);

  box->size = {2, 2, 0.5f};  // 2 deep
  w.Step();
  ASSERT_TRUE(Physics::Raycast(side, forward, 100, Physics::kAllLayers, &hit));
  EXPECT_NEAR(hit.distance, 4, 1e-3f);

  // A controller walking into it stops at the new face, less its skin.
  GameObject* walker = w.Object("walker", {1.5f, 0, 0});
  auto* cc = walker->AddComponent<CharacterController>();
  cc->radius = 0.5f;
  cc->stepOffset = 0;
  w.Step();
  cc->Move({0, 0, 5});
  EXPECT_NEAR(walker->transform().position().z, 3.5f - cc->skinWidth, 0.02f);

  // The wall's slot passes to a smaller box, which must not answer with the wall's shape.
  cc->SetEnabled(false);
  box->SetEnabled(false);
  w.Box(w.Object("post", {0, 0, 5}), {0.5f, 2, 0.5f});
  w.Step();
  EXPECT_FALSE(Physics::Raycast(side, forward, 100));
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, forward, 100, Physics::kAllLayers, &hit));
  EXPECT_EQ(hit.collider->gameObject().name, "post");
  EXPECT_NEAR(hit.distance, 4.75f, 1e-3f);
}

TEST(PhysicsQueries, DebugLinesOutlineEveryLiveCollider) {
  PhysicsWorld w;
  w.Box(w.Object("box", {0, 0, 0}), {2, 2, 2});
  w.Step();
  std::vector<PhysicsDebugLine> lines;
  w.physics().DebugLines(lines);
  ASSERT_EQ(lines.size(), 12u);
  for (const PhysicsDebugLine& l : lines) {
    EXPECT_NEAR((l.to - l.from).magnitude(), 2, 1e-5f);
    for (Vector3 p : {l.from, l.to}) EXPECT_NEAR(std::fabs(p.x) + std::fabs(p.y) + std::fabs(p.z), 3, 1e-5f);
  }
}

}  // namespace
}  // namespace evac::physics_test
