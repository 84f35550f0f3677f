// Navigation costs: baking a 100 x 100 m ground with 40 obstacles, and a crowd of 500 agents
// chasing one moving target on it. The chasers set their destination every frame, as game code
// does; the navigation system re-plans a chaser only when the target has moved by a tenth of
// the distance between them (see NavSystem.h), at most `pathBudget` paths per frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavObstacle.h"
#include "engine/nav/NavSystem.h"
#include "engine/nav/NavWalkable.h"
#include "engine/scene/World.h"

namespace evac {
namespace {

constexpr float kFrame = 1.0f / 60;

struct Arena {
  std::unique_ptr<World> world = std::make_unique<World>(World::Config{.buildFile = ""});
  NavSystem* nav = world->systemAs<NavSystem>(SystemSlot::Navigation);
  std::vector<NavMeshAgent*> agents;
  uint32_t seed = 12345;

  float Random01() {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  }

  Arena() {
    GameObject* ground = world->CreateGameObject("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->transform().SetLocalScale({100, 1, 100});
    ground->AddComponent<NavWalkable>();
    // 40 crates and wall pieces on an 8 x 5 grid, jittered, some turned.
    for (int i = 0; i < 40; ++i) {
      GameObject* o = world->CreateGameObject("Obstacle");
      const float x = -43.75f + 12.5f * static_cast<float>(i % 8) + (Random01() - 0.5f) * 6;
      const float z = -40.0f + 20.0f * static_cast<float>(i / 8) + (Random01() - 0.5f) * 8;
      o->transform().SetPosition({x, 1, z});
      o->transform().SetEulerAngles({0, Random01() * 90, 0});
      o->transform().SetLocalScale({1.5f + Random01() * 5, 2, 1.5f + Random01() * 3});
      o->AddComponent<NavObstacle>();
    }
  }

  void SpawnAgents(int count) {
    for (int i = 0; i < count; ++i) {
      GameObject* go = world->CreateGameObject("Zombie");
      go->transform().SetPosition({(Random01() - 0.5f) * 96, 0, (Random01() - 0.5f) * 96});
      auto* a = go->AddComponent<NavMeshAgent>();
      a->speed = 3 + Random01();
      a->radius = 0.4f;
      a->stoppingDistance = 1.0f;
      agents.push_back(a);
    }
  }
};

void BM_NavBake100m40Obstacles(benchmark::State& state) {
  Arena arena;
  for (auto _ : state) {
    if (!arena.nav->Bake("bench")) state.SkipWithError("bake failed");
  }
  state.counters["triangles"] = static_cast<double>(arena.nav->DebugTriangles().size());
  state.counters["bake_ms_reported"] = arena.nav->lastBakeMilliseconds();
}
BENCHMARK(BM_NavBake100m40Obstacles)->Unit(benchmark::kMillisecond);

void BM_NavCrowd500ChaseMovingTarget(benchmark::State& state) {
  Arena arena;
  arena.nav->Bake("bench");
  arena.SpawnAgents(static_cast<int>(state.range(0)));
  float t = 0;
  auto frame = [&] {
    t += kFrame;
    // Circles the middle at 4 m/s, through the obstacle field.
    const Vector3 target{25 * std::cos(t * 0.16f), 0, 25 * std::sin(t * 0.16f)};
    for (NavMeshAgent* a : arena.agents) a->SetDestination(target);
    arena.nav->Step(kFrame);
  };
  for (int i = 0; i < 600; ++i) frame();  // 10 s: the crowd has closed in on the target
  double worst = 0;
  long paths = 0, frames = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    frame();
    worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    paths += arena.nav->pathsPlannedLastStep();
    ++frames;
  }
  int onMesh = 0;
  for (NavMeshAgent* a : arena.agents) onMesh += a->isOnNavMesh();
  state.counters["worst_ms"] = worst;
  state.counters["paths_per_frame"] = frames ? static_cast<double>(paths) / static_cast<double>(frames) : 0;
  state.counters["on_mesh"] = onMesh;
}
BENCHMARK(BM_NavCrowd500ChaseMovingTarget)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace evac
