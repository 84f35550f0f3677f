// Costs of the engine core: the per-frame callback walk, weak handles, events, waiting
// routines and staging a scene from JSON.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/World.h"

namespace evac {
namespace {

constexpr int kObjects = 10000;

// Overrides only Update, with the least work the optimiser keeps.
class BenchUpdater : public Behaviour {
 public:
  void Update() override { ++ticks; }
  int ticks = 0;
};

// Overrides nothing: must cost nothing per frame.
class BenchInert : public Behaviour {};

class BenchListener : public Behaviour {
 public:
  void OnHit(int amount) { total += amount; }
  int total = 0;
};

class BenchSleeper : public Behaviour {
 public:
  Routine Sleep(double seconds) {
    for (;;) co_await WaitForSeconds(seconds);
  }
  Routine EveryFrame() {
    for (;;) co_await NextFrame();
  }
};

class BenchProbe : public Behaviour {
 public:
  float speed = 1;   // [Units: m/s] [Limit: > 0]
  int count = 0;
  std::string label;
  Ref<GameObject> target;
  static void Reflect(TypeBuilder<BenchProbe>& t) {
    t.Field("speed", &BenchProbe::speed).Positive();
    t.Field("count", &BenchProbe::count);
    t.Field("label", &BenchProbe::label);
    t.Field("target", &BenchProbe::target);
  }
};

void RegisterBenchTypes() {
  RegisterEngineTypes();
  static bool done = false;
  if (done) return;
  done = true;
  RegisterComponent<BenchUpdater, Behaviour>("CoreBenchUpdater");
  RegisterComponent<BenchInert, Behaviour>("CoreBenchInert");
  RegisterComponent<BenchListener, Behaviour>("CoreBenchListener");
  RegisterComponent<BenchSleeper, Behaviour>("CoreBenchSleeper");
  RegisterComponent<BenchProbe, Behaviour>("CoreBenchProbe");
}

World::Config NoScenes() {
  RegisterBenchTypes();
  return World::Config{.buildFile = ""};
}

// A frame with nothing in it: the fixed cost the per-object figures include.
void BM_FrameEmpty(benchmark::State& state) {
  World world(NoScenes());
  world.RunFrame(1.0 / 60);
  for (auto _ : state) world.RunFrame(1.0 / 60);
}
BENCHMARK(BM_FrameEmpty);

// 10,000 behaviours that override only Update: frame time per Update call.
void BM_FrameUpdate10k(benchmark::State& state) {
  World world(NoScenes());
  for (int i = 0; i < kObjects; ++i) world.CreateGameObject("U")->AddComponent<BenchUpdater>();
  world.RunFrame(1.0 / 60);  // Start
  for (auto _ : state) world.RunFrame(1.0 / 60);
  state.counters["perUpdate"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kObjects, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameUpdate10k)->Unit(benchmark::kMicrosecond);

// 10,000 behaviours that override nothing: the frame should cost what an empty one does.
void BM_FrameInert10k(benchmark::State& state) {
  World world(NoScenes());
  for (int i = 0; i < kObjects; ++i) world.CreateGameObject("I")->AddComponent<BenchInert>();
  world.RunFrame(1.0 / 60);
  for (auto _ : state) world.RunFrame(1.0 / 60);
  state.counters["perObject"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kObjects, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameInert10k)->Unit(benchmark::kMicrosecond);

void BM_RefDeref(benchmark::State& state) {
  World world(NoScenes());
  for (int i = 0; i < 1000; ++i) world.CreateGameObject("Filler");
  Ref<GameObject> ref = world.CreateGameObject("Target");
  for (auto _ : state) {
    benchmark::DoNotOptimize(ref);
    benchmark::DoNotOptimize(ref->layer);
  }
}
BENCHMARK(BM_RefDeref);

// Many handles to many objects, visited in a scattered order (the cache-cold case).
void BM_RefDerefScattered(benchmark::State& state) {
  World world(NoScenes());
  std::vector<Ref<Transform>> refs;
  for (int i = 0; i < kObjects; ++i) refs.emplace_back(&world.CreateGameObject("T")->transform());
  RandomSource random(3);
  for (size_t i = refs.size() - 1; i > 0; --i) std::swap(refs[i], refs[static_cast<size_t>(random.Range(0, static_cast<int>(i) + 1))]);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(refs[i]->parent());
    if (++i == refs.size()) i = 0;
  }
}
BENCHMARK(BM_RefDerefScattered);

void BM_EventRaise10(benchmark::State& state) {
  World world(NoScenes());
  Event<int> hit;
  for (int i = 0; i < 10; ++i) hit.Subscribe(world.CreateGameObject("L")->AddComponent<BenchListener>(), &BenchListener::OnHit);
  for (auto _ : state) hit.Raise(1);
}
BENCHMARK(BM_EventRaise10);

// range(0) routines sleep on long timers, 100 resume every frame: the frame must cost about
// the same with 0 or 10,000 sleepers.
void BM_RoutinesSleeping(benchmark::State& state) {
  World world(NoScenes());
  const int sleepers = static_cast<int>(state.range(0));
  std::vector<BenchSleeper*> owners;
  for (int i = 0; i < 100; ++i) owners.push_back(world.CreateGameObject("S")->AddComponent<BenchSleeper>());
  for (int i = 0; i < sleepers; ++i) owners[static_cast<size_t>(i % 100)]->StartCoroutine(owners[static_cast<size_t>(i % 100)]->Sleep(1e7 + i));
  for (BenchSleeper* owner : owners) owner->StartCoroutine(owner->EveryFrame());
  world.RunFrame(1.0 / 60);
  for (auto _ : state) world.RunFrame(1.0 / 60);
  state.counters["routines"] = static_cast<double>(world.routines().liveCount());
}
BENCHMARK(BM_RoutinesSleeping)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);

// --- a 1,000-object scene --------------------------------------------------------------

// 100 groups of 10 objects: a root, four children with a probe pointing at a sibling, and a
// five-object template instance with overrides.
std::filesystem::path WriteBenchScene() {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "evac_core_bench";
  std::filesystem::create_directories(dir);
  using nlohmann::json;
  auto probe = [](int i, const char* target) {
    return json{{"type", "CoreBenchProbe"}, {"speed", 1.5 + i}, {"count", i}, {"label", "p" + std::to_string(i)},
                {"target", target ? json{{"ref", target}} : json(nullptr)}};
  };
  json crate = {{"name", "Crate"}, {"tag", "Zombie"}, {"layer", "Enemy"}, {"components", json::array({probe(0, "Part0")})}};
  for (int p = 0; p < 4; ++p)
    crate["children"].push_back({{"name", "Part" + std::to_string(p)},
                                 {"transform", {{"position", {p, 0, 1}}, {"rotation", {0, 90 * p, 0}}}},
                                 {"components", json::array({probe(p, nullptr)})}});
  std::ofstream(dir / "crate.json") << crate.dump(1);

  json objects = json::array();
  for (int g = 0; g < 100; ++g) {
    const std::string group = "Group" + std::to_string(g);
    json root = {{"name", group}, {"transform", {{"position", {g, 0, 0}}, {"scale", {1, 2, 1}}}}, {"children", json::array()}};
    for (int c = 0; c < 4; ++c) {
      const std::string sibling = group + "/Child" + std::to_string((c + 1) % 4);
      root["children"].push_back({{"name", "Child" + std::to_string(c)},
                                  {"layer", c},
                                  {"transform", {{"position", {0, c, 0}}}},
                                  {"components", json::array({probe(c, sibling.c_str())})}});
    }
    root["children"].push_back({{"template", (dir / "crate.json").string()},
                                {"name", "Crate"},
                                {"overrides", {{"CoreBenchProbe.count", g}, {"Part1:CoreBenchProbe.speed", 9}}}});
    objects.push_back(root);
  }
  std::ofstream(dir / "scene.json") << json{{"objects", objects}}.dump(1);
  std::ofstream(dir / "build.json") << json{{"scenes", {(dir / "scene.json").string(), (dir / "scene.json").string()}}}.dump();
  return dir;
}

// Parsed JSON is cached by the asset database, so this is staging, binding, waking and
// (for the previous copy) unloading.
void BM_LoadScene1000(benchmark::State& state) {
  const std::filesystem::path dir = WriteBenchScene();
  RegisterBenchTypes();
  World world(World::Config{.buildFile = (dir / "build.json").string()});
  world.LoadScene(0);
  world.RunFrame(1.0 / 60);
  if (world.objectCount() != 1000) state.SkipWithError("the bench scene must have 1,000 objects");
  for (auto _ : state) {
    world.LoadScene(0);
    world.RunFrame(1.0 / 60);
  }
}
BENCHMARK(BM_LoadScene1000)->Unit(benchmark::kMillisecond);

// Same, in a fresh world each time: reading and parsing the files, checking the template.
void BM_LoadScene1000Cold(benchmark::State& state) {
  const std::filesystem::path dir = WriteBenchScene();
  RegisterBenchTypes();
  for (auto _ : state) {
    state.PauseTiming();
    {
      auto world = std::make_unique<World>(World::Config{.buildFile = (dir / "build.json").string()});
      state.ResumeTiming();
      world->LoadScene(0);
      world->RunFrame(1.0 / 60);
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadScene1000Cold)->Unit(benchmark::kMillisecond);

// Spawning one copy of a five-object template at run time.
void BM_InstantiateTemplate(benchmark::State& state) {
  const std::filesystem::path dir = WriteBenchScene();
  World world(NoScenes());
  TemplateRef crate = world.assets().LoadTemplate((dir / "crate.json").string());
  std::vector<GameObject*> made;
  for (auto _ : state) {
    made.push_back(world.Instantiate(crate));
    if (made.size() == 1000) {
      state.PauseTiming();
      for (GameObject* go : made) world.Destroy(go);
      world.RunFrame(1.0 / 60);
      made.clear();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_InstantiateTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace evac
