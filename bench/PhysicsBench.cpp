// Collision world costs: sphere queries among many colliders, and a physics step with many
// moving kinematic trigger volumes among static scenery.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/World.h"

namespace evac {
namespace {

constexpr float kHalfArea = 50;  // the level is 100 x 100 m

std::unique_ptr<World> MakeWorld() {
  RegisterEngineTypes();
  return std::make_unique<World>(World::Config{.buildFile = ""});
}

// Boxes, spheres and capsules of about a metre, some turned, some triggers, spread evenly.
void AddScenery(World& world, int count, std::mt19937& rng) {
  std::uniform_real_distribution<float> pos(-kHalfArea, kHalfArea), size(0.5f, 2.5f), yaw(0, 360);
  for (int i = 0; i < count; ++i) {
    GameObject* go = world.CreateGameObject("scenery");
    go->transform().SetPosition({pos(rng), 0.5f, pos(rng)});
    go->transform().SetRotation(Quaternion::Euler(0, yaw(rng), 0));
    switch (i % 3) {
      case 0: go->AddComponent<BoxCollider>()->size = {size(rng), 1, size(rng)}; break;
      case 1: go->AddComponent<SphereCollider>()->radius = size(rng) * 0.5f; break;
      case 2: go->AddComponent<CapsuleCollider>()->radius = size(rng) * 0.3f; break;
    }
    if (i % 10 == 0) go->GetComponent<Collider>()->isTrigger = true;
  }
}

void BM_OverlapSphere(benchmark::State& state) {
  auto world = MakeWorld();
  std::mt19937 rng(3);
  AddScenery(*world, static_cast<int>(state.range(0)), rng);
  auto* physics = world->systemAs<PhysicsSystem>(SystemSlot::Physics);
  physics->Step(0.02f);
  std::uniform_real_distribution<float> pos(-kHalfArea, kHalfArea);
  std::vector<Vector3> probes(1024);
  for (Vector3& p : probes) p = {pos(rng), 0.5f, pos(rng)};
  std::vector<Collider*> out;
  size_t i = 0, found = 0;
  for (auto _ : state) {
    Physics::OverlapSphere(probes[i++ & 1023], 12.0f, Physics::kAllLayers, out);
    found += out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["hits/query"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OverlapSphere)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_OverlapSphereCount(benchmark::State& state) {
  auto world = MakeWorld();
  std::mt19937 rng(3);
  AddScenery(*world, 2000, rng);
  auto* physics = world->systemAs<PhysicsSystem>(SystemSlot::Physics);
  physics->Step(0.02f);
  std::uniform_real_distribution<float> pos(-kHalfArea, kHalfArea);
  std::vector<Vector3> probes(1024);
  for (Vector3& p : probes) p = {pos(rng), 0.5f, pos(rng)};
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(Physics::OverlapSphereCount(probes[i++ & 1023], 12.0f));
}
BENCHMARK(BM_OverlapSphereCount)->Unit(benchmark::kMicrosecond);

// Every iteration moves each volume (its transform) and runs one physics step. `halfArea` is
// half the side of the square the volumes roam.
void StepMovingTriggers(benchmark::State& state, float halfArea) {
  auto world = MakeWorld();
  std::mt19937 rng(5);
  AddScenery(*world, 200, rng);
  const int movers = static_cast<int>(state.range(0));
  std::uniform_real_distribution<float> pos(-halfArea, halfArea), speed(-0.1f, 0.1f);
  struct Mover {
    Transform* t;
    Vector3 velocity;  // per step
  };
  std::vector<Mover> all;
  for (int i = 0; i < movers; ++i) {
    GameObject* go = world->CreateGameObject("mover");
    go->transform().SetPosition({pos(rng), 0.5f, pos(rng)});
    go->AddComponent<Rigidbody>()->isKinematic = true;
    auto* s = go->AddComponent<SphereCollider>();
    s->radius = 0.5f;
    s->isTrigger = true;
    all.push_back({&go->transform(), {speed(rng), 0, speed(rng)}});
  }
  auto* physics = world->systemAs<PhysicsSystem>(SystemSlot::Physics);
  physics->Step(0.02f);
  for (auto _ : state) {
    for (Mover& m : all) {
      Vector3 p = m.t->position() + m.velocity;
      if (p.x < -halfArea || p.x > halfArea) m.velocity.x = -m.velocity.x;
      if (p.z < -halfArea || p.z > halfArea) m.velocity.z = -m.velocity.z;
      m.t->SetPosition(p);
    }
    physics->Step(0.02f);
  }
  state.counters["contacts"] = static_cast<double>(physics->triggerContactCount());
}

// All in the 100 x 100 m level: the crowd gets denser, so overlapping pairs grow with the square.
void BM_StepMovingTriggers(benchmark::State& state) { StepMovingTriggers(state, kHalfArea); }
BENCHMARK(BM_StepMovingTriggers)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

// The same crowd density as 2,000 in the level (the area grows with the count): the cost per
// volume on its own.
void BM_StepMovingTriggersSameDensity(benchmark::State& state) {
  StepMovingTriggers(state, kHalfArea * std::sqrt(static_cast<float>(state.range(0)) / 2000.0f));
}
BENCHMARK(BM_StepMovingTriggersSameDensity)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace evac
