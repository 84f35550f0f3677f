// The horde: 100, 500 and 2,000 zombies from the real zombie template patrolling their phases,
// and the real character running a circle through them with its joystick held, recruiting
// chasers as it goes. Zombies keep a constant density (one per 25 m², 25 per 25 x 25 m phase
// tile), so the cost per zombie should not depend on how many there are. Headless at 1/60 s.
//
// BM_HordeFiring is the same horde with the character holding the fastest gun (the uzi),
// equipped the way a level's gun is, firing at its chasers from the pool of bullets.
//
// Counters: ms per frame (whole World::RunFrame: engine and game), us per zombie, the chasers
// at the end, and heap allocations per measured frame (the target is zero once loaded).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "bench/AllocationCounter.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Vector2.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/GameTypes.h"
#include "game/core/UIManager.h"
#include "engine/assets/AssetDatabase.h"
#include "game/player/EnemyDetector.h"
#include "game/player/PlayerStateMachine.h"
#include "game/weapons/WeaponController.h"

namespace evac {
namespace {

constexpr float kFrame = 1.0f / 60;
constexpr float kTile = 25;         // [Units: m] one phase per tile
constexpr int kZombiesPerTile = 25;

using nlohmann::json;

json Box(const std::string& name, const std::string& tag, Vector3 position, Vector3 size, bool trigger) {
  return {{"name", name},
          {"tag", tag},
          {"transform", {{"position", {position.x, position.y, position.z}}}},
          {"components", json::array({{{"type", "BoxCollider"}, {"size", {size.x, size.y, size.z}}, {"isTrigger", trigger}}})}};
}

// Writes the horde scene and its build file under the temp directory; returns the build file.
std::string WriteHordeScene(int zombies, const std::string& playerTemplate, const std::string& zombieTemplate,
                            bool firing) {
  const int tiles = (zombies + kZombiesPerTile - 1) / kZombiesPerTile;
  const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(tiles))));
  const int rows = (tiles + columns - 1) / columns;
  const float width = columns * kTile, depth = rows * kTile;
  uint32_t seed = 977u * static_cast<uint32_t>(zombies);
  auto random01 = [&] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };

  json objects = json::array();
  objects.push_back({{"name", "Ground"},
                     {"transform", {{"position", {width / 2, -0.5, depth / 2}}, {"scale", {width, 1, depth}}}},
                     {"components", json::array({{{"type", "BoxCollider"}}, {{"type", "NavWalkable"}}})}});
  objects.push_back({{"name", "Phases"}, {"components", json::array({{{"type", "PhaseSystem"}}})}, {"children", json::array()}});
  json& phases = objects.back()["children"];
  int placed = 0;
  for (int t = 0; t < tiles; ++t) {
    const Vector3 centre{(static_cast<float>(t % columns) + 0.5f) * kTile, 0, (static_cast<float>(t / columns) + 0.5f) * kTile};
    json phase = {{"name", "Phase" + std::to_string(t)},
                  {"transform", {{"position", {centre.x, 0, centre.z}}}},
                  {"components", json::array({{{"type", "Phase"}, {"isActivated", true}}})},
                  {"children", json::array()}};
    phase["children"].push_back(Box("Ground", "PhaseCollider", {0, 1, 0}, {kTile, 4, kTile}, true));
    for (int z = 0; z < kZombiesPerTile && placed < zombies; ++z, ++placed) {
      const float x = (random01() - 0.5f) * (kTile - 2), y = (random01() - 0.5f) * (kTile - 2);
      phase["children"].push_back({{"template", zombieTemplate},
                                   {"name", "Zombie" + std::to_string(placed)},
                                   {"transform", {{"position", {x, 0, y}}, {"rotation", {0, random01() * 360, 0}}}}});
    }
    phases.push_back(std::move(phase));
  }
  // The character starts in the first tile; a huge health keeps it running for the whole bench.
  objects.push_back({{"template", playerTemplate},
                     {"name", "Player"},
                     {"transform", {{"position", {kTile / 2, 0, kTile / 2}}}},
                     {"overrides", {{"PlayerHealthSystem.health", 1e9}}}});
  objects.push_back({{"name", "Joystick"}, {"components", json::array({{{"type", "Joystick"}}})}});
  // The game's manager hosts the melee blows and gates the haptic pulse of every shot; without
  // its interface it does nothing else here.
  objects.push_back({{"name", "UIManager"}, {"components", json::array({{{"type", "UIManager"}}})}});
  if (firing)
    objects.push_back({{"name", "PoolSystem"},
                       {"components", json::array({{{"type", "PoolSystem"},
                                                    {"pools", json::array({{{"tag", "Bullet"},
                                                                            {"prefab", {{"template", "templates/bullet.json"}}},
                                                                            {"size", 14}}})}}})}});

  const auto dir = std::filesystem::temp_directory_path() / "evac_horde_bench";
  std::filesystem::create_directories(dir);
  const std::string name = (firing ? "firing_" : "horde_") + std::to_string(zombies);
  const auto scene = dir / (name + ".json");
  std::ofstream(scene) << json{{"objects", objects}}.dump();
  const auto build = dir / ("build_" + name + ".json");
  std::ofstream(build) << json{{"scenes", {scene.string()}}}.dump();
  return build.string();
}

void RunHorde(benchmark::State& state, bool firing) {
  RegisterGameTypes();
  const int zombies = static_cast<int>(state.range(0));
  const std::string build = WriteHordeScene(zombies, "templates/player.json", "templates/zombie.json", firing);
  std::unique_ptr<World> world;
  try {
    world = std::make_unique<World>(World::Config{.buildFile = build});
    world->LoadScene(0);
    // The manager loads the saved level (this scene again) when it starts: let that happen.
    // The player is past the start menu, which would keep the joystick switched off.
    for (int i = 0; i < 3; ++i) world->RunFrame(kFrame);
    if (UIManager* ui = UIManager::Instance.Get()) ui->isGameStart = true;
    world->RunFrame(kFrame);
    if (firing) {
      GameObject* player = GameObject::FindWithTag("Player");
      if (!player) throw std::runtime_error("no character in the horde scene");
      player->GetComponent<PlayerStateMachine>()->ChangeObject(world->assets().LoadTemplate("templates/uzi.json"));
      world->RunFrame(kFrame);
    }
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  float t = 0;
  auto frame = [&] {
    t += kFrame;
    // A circle of about 9 m radius every 6 s: through the first tile and its neighbours.
    InputSystem::HoldJoystick(*world, Vector2{std::cos(t), std::sin(t)});
    world->RunFrame(kFrame);
  };
  for (int i = 0; i < 1200; ++i) frame();  // 20 s: the patrols are spread, chasers recruited, lists grown

  auto flashes = [&]() -> long {
    GameObject* player = GameObject::FindWithTag("Player");
    auto* machine = player ? player->GetComponent<PlayerStateMachine>() : nullptr;
    WeaponController* gun = machine ? machine->currentEquippedObject.Get() : nullptr;
    return gun ? static_cast<long>(gun->muzzleFlashPlays) : 0;
  };
  const long flashesBefore = flashes();
  double seconds = 0;
  long frames = 0;
  const uint64_t allocationsBefore = bench::AllocationCount();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    frame();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++frames;
  }
  const uint64_t allocations = bench::AllocationCount() - allocationsBefore;
  const double ms = frames ? seconds * 1e3 / static_cast<double>(frames) : 0;
  state.counters["ms_per_frame"] = ms;
  state.counters["us_per_zombie"] = ms * 1e3 / zombies;
  if (firing)
    if (GameObject* player = GameObject::FindWithTag("Player"))
      state.SetLabel(player->GetComponent<PlayerStateMachine>()->currentStateName());
  if (firing && frames) state.counters["shots_per_s"] = static_cast<double>(flashes() - flashesBefore) / (frames * kFrame);
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
  if (GameObject* player = GameObject::FindWithTag("Player")) {
    if (auto* detector = player->GetComponent<EnemyDetector>())
      state.counters["chasers"] = static_cast<double>(detector->chasingZombies.size());
  }
}
void BM_Horde(benchmark::State& state) { RunHorde(state, false); }
void BM_HordeFiring(benchmark::State& state) { RunHorde(state, true); }
BENCHMARK(BM_Horde)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_HordeFiring)->Arg(500)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace evac
