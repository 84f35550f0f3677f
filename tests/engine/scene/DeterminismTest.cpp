/*
 * Checks that a world run twice from one seed ends in exactly the same state. Twenty components
 * move, spawn, destroy and wait by random draws for 300 frames, and a hash over the final
 * hierarchy stands for the result.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "tests/engine/scene/CoreTestKit.h"

namespace evac::coretest {
namespace {

// Wanders at random, spawns and destroys at random, waits random times in a routine.
class Wanderer : public Behaviour {
 public:
  void Start() override { StartCoroutine(Hop()); }
  void Update() override {
    // Braces evaluate their elements left to right, so x is drawn before z; as plain function
    // arguments the order would be unspecified.
    transform().Translate(Vector3{Random::Range(-1.0f, 1.0f), 0, Random::Range(-1.0f, 1.0f)} * Time::deltaTime());
    if (Random::Range(0, 200) == 0) {
      GameObject* child = World::Current().CreateGameObject("Spawn", &transform());
      child->transform().SetLocalPosition(Random::insideUnitSphere());
    }
    // The draw is made only when there are children, so a difference in the hierarchy also shifts
    // every later draw and shows up in the hash.
    if (transform().childCount() > 0 && Random::Range(0, 150) == 0)
      World::Current().Destroy(&transform().GetChild(0)->gameObject());
  }
  void FixedUpdate() override { transform().Rotate({0, Random::Range(-5.0f, 5.0f), 0}); }
  Routine Hop() {
    for (;;) {
      co_await WaitForSeconds(Random::Range(0.05f, 0.5f));
      transform().SetLocalScale(Vector3::one() * Random::Range(0.5f, 2.0f));
    }
  }
};

uint64_t Mix(uint64_t h, const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 0x100000001b3ull;  // FNV-1a
  return h;
}

// Hashes the raw bytes of the floats, with no tolerance, in depth-first order, so sibling order
// counts too.
uint64_t HashTransforms(const World& world) {
  uint64_t h = 0xcbf29ce484222325ull;
  std::function<void(const Transform&)> visit = [&](const Transform& t) {
    const Vector3 p = t.position(), s = t.lossyScale();
    const Quaternion q = t.rotation();
    h = Mix(h, &p, sizeof p);
    h = Mix(h, &q, sizeof q);
    h = Mix(h, &s, sizeof s);
    h = Mix(h, t.gameObject().name.data(), t.gameObject().name.size());
    for (const Transform* c : t.children()) visit(*c);
  };
  world.ForEachRoot([&](GameObject& root) { visit(root.transform()); });
  return h;
}

uint64_t RunLevel(uint64_t seed) {
  RegisterCoreTestTypes();
  if (!TypeRegistry::Instance().Find("CoreWanderer")) RegisterComponent<Wanderer, Behaviour>("CoreWanderer");
  World::Config config = NoScenes();
  config.seed = seed;
  World world(std::move(config));
  for (int i = 0; i < 20; ++i) world.CreateGameObject("W" + std::to_string(i))->AddComponent<Wanderer>();
  // Five seconds of game time, enough for each Hop to wake several times with waits of at most 0.5
  // s.
  for (int frame = 0; frame < 300; ++frame) world.RunFrame(1.0 / 60);
  return HashTransforms(world);
}

TEST(Determinism, SameSeedGivesTheSameWorld) {
  const uint64_t first = RunLevel(1234);
  EXPECT_EQ(first, RunLevel(1234));
  EXPECT_NE(first, RunLevel(4321)) << "the hash must depend on the random draws";
}

}  // namespace
}  // namespace evac::coretest
