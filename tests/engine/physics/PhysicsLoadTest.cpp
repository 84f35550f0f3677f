/*
 * Loads two scenes from one build file and runs a single frame on each, checking that good
 * collider fields show up in bounds, contacts and queries, and that a bad one raises an error.
 */
#include <gtest/gtest.h>

#include "engine/assets/LoadError.h"
#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsTestKit.h"

namespace evac::physics_test {
namespace {

TEST(PhysicsLoad, SceneFieldsReachTheCollisionWorld) {
  RegisterTestTypes();
  World world(World::Config{.buildFile = "tests/assets/physics/build.json"});
  world.LoadScene(0);
  world.RunFrame(0.02);
  auto* physics = world.systemAs<PhysicsSystem>(SystemSlot::Physics);
  EXPECT_EQ(physics->colliderCount(), 4u);
  // Player's controller stands in the zone (a body and a trigger): one contact.
  EXPECT_EQ(physics->triggerContactCount(), 1u);
  auto* zone = GameObject::Find("Zone")->GetComponent<BoxCollider>();
  EXPECT_EQ(zone->bounds().max(), (Vector3{2, 1, 2}));
  auto* cc = GameObject::Find("Player")->GetComponent<CharacterController>();
  EXPECT_FLOAT_EQ(cc->slopeLimit, 50);
  EXPECT_TRUE(Vector3::Approximately(cc->bounds().min(), {0.1f, 0, -0.4f})) << cc->bounds();
  auto* bullet = GameObject::Find("Bullet")->GetComponent<CapsuleCollider>();
  // Longest along z: 0.2 across means a radius of 0.1, and 0.6 is the full length, caps included.
  EXPECT_TRUE(Vector3::Approximately(bullet->bounds().size(), {0.2f, 0.2f, 0.6f})) << bullet->bounds();
  // The probe spans only x = -5.1 to -4.9, so the hit must be a collider placed there.
  EXPECT_EQ(Physics::OverlapSphereCount({-5, 0.5f, 0}, 0.1f), 1);
}

TEST(PhysicsLoad, ZeroRadiusIsALoadErrorNamingTheObject) {
  RegisterTestTypes();
  World world(World::Config{.buildFile = "tests/assets/physics/build.json"});
  world.LoadScene(1);
  // LoadScene stays outside the try: the error is expected from the first frame, and one thrown
  // earlier would fail the test.
  try {
    world.RunFrame(0.02);
    FAIL() << "expected a LoadError";
  } catch (const LoadError& e) {
    EXPECT_NE(std::string(e.what()).find("BrokenBarrel"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("radius"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace evac::physics_test
