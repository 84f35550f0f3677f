// Switching off a crowd of animators at once (a level unloading, a horde despawning): the cost
// per animator must not grow with the crowd.
#include <benchmark/benchmark.h>

#include "engine/anim/Animator.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/World.h"

namespace evac {
namespace {

void BM_DisableAnimators(benchmark::State& state) {
  RegisterEngineTypes();
  World world(World::Config{.buildFile = ""});
  const int count = static_cast<int>(state.range(0));
  GameObject* crowd = world.CreateGameObject("Crowd");
  for (int i = 0; i < count; ++i) world.CreateGameObject("Zombie", &crowd->transform())->AddComponent<Animator>();
  for (auto _ : state) {
    crowd->SetActive(false);  // disables every animator, first enabled first
    state.PauseTiming();
    crowd->SetActive(true);
    state.ResumeTiming();
  }
  state.counters["perAnimator"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DisableAnimators)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace evac
