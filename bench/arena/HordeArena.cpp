// The horde arena: a fixed 100 x 100 m square with four borders and 40 cages, the first N of
// 2,000 authored spawn points (more zombies than that stand beside the authored points), every zombie from the shipped template in one phase over the
// whole arena, and the shipped character running a circle of 30 m radius at 5 m/s, seen by the
// levels' chase camera (what it sees is posed and turned, the rest is culled). The layout
// comes from a file (default: ../shared/bench/horde-arena.json beside the checkout) so the same
// workload can be run by other engines and compared frame for frame.
//
// Usage: evac_horde_arena [--arena FILE] [--zombies N] [--firing] [--frames F] [--account]
// With --account, a second JSON line on stderr tells where the scene's objects keep their
// bytes at the end (per zombie): the objects, their names and component lists, the children
// lists (each with its parent's world values), every component type as they are stored, the
// object table's slots and the object store's blocks, beside the whole heap in use.
// With EVAC_TRACE_ALLOCATIONS set, every allocation in the timed frames prints its call stack
// to stderr (addresses: feed them to addr2line -fCe evac_horde_arena).
// Prints one JSON line: ms per frame, us per zombie, peak RSS, heap allocations per frame
// (over the F frames timed from the first frame of the live level), the thread's CPU time per frame,
// chasers at the end, path plans (and the A* searches they took), shots, kills and the trigger contacts standing at the end.
//
// One process per measurement: peak RSS is the process's, so a matrix of runs is made by the
// script scripts/bench-horde, which also takes medians.
#include <malloc.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/AllocationCounter.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Vector2.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectStore.h"
#include "engine/scene/World.h"
#include "game/GameTypes.h"
#include "game/core/UIManager.h"
#include "game/enemies/EnemyStateMachine.h"
#include "game/player/EnemyDetector.h"
#include "game/player/PlayerStateMachine.h"
#include "game/weapons/WeaponController.h"

namespace evac {
namespace {

using nlohmann::json;

constexpr double kFrame = 1.0 / 60;
constexpr float kHalf = 50;           // [Units: m] half the arena's side
constexpr float kCircle = 30;         // [Units: m] the character's circle
constexpr float kRunSpeed = 5;        // [Units: m/s]
constexpr float kPatrolSide = 20;     // [Units: m]
constexpr float kDetection = 12;      // [Units: m]
constexpr float kChaseSpeed = 3.5f;   // [Units: m/s]
constexpr int kBulletPool = 64;

struct Options {
  std::string arena;
  int zombies = 500;
  bool firing = false;
  int frames = 3600;
  bool account = false;
};

// Authored as the levels author them: solids on the Obstacle layer, the phase's area on the
// Trigger layer, and a ground that is only walkable (the levels give their ground no collider).
json Solid(const std::string& name, float x, float z, float sx, float sy, float sz) {
  return {{"name", name},
          {"layer", "Obstacle"},
          {"transform", {{"position", {x, sy / 2, z}}, {"scale", {sx, sy, sz}}}},
          {"components", json::array({{{"type", "BoxCollider"}}, {{"type", "NavObstacle"}}})}};
}

std::string WriteArenaScene(const json& arena, const Options& options) {
  const auto& spawns = arena.at("spawns_xz");
  const auto& seeds = arena.at("zombie_seeds");
  const auto& cages = arena.at("cages_xz");
  const size_t authored = std::min(spawns.size(), seeds.size());
  if (authored == 0) throw std::runtime_error("the arena has no spawn points");
  // Past the authored points, zombie i stands half a metre from the point of zombie
  // i - authored (turned by its seed), or on it where that would come near a cage.
  auto spawnOf = [&](int i) {
    const size_t k = static_cast<size_t>(i) % authored;
    const float x = spawns.at(k).at(0).get<float>(), z = spawns.at(k).at(1).get<float>();
    if (static_cast<size_t>(i) < authored) return std::pair{x, z};
    const float turn = static_cast<float>(seeds.at(k).get<uint64_t>() % 360u) * 0.0174533f +
                       static_cast<float>(static_cast<size_t>(i) / authored);
    const float ox = x + 0.5f * std::cos(turn), oz = z + 0.5f * std::sin(turn);
    for (const auto& c : cages)
      if (std::max(std::abs(ox - c.at(0).get<float>()), std::abs(oz - c.at(1).get<float>())) < 1.6f) return std::pair{x, z};
    if (std::max(std::abs(ox), std::abs(oz)) > kHalf - 2) return std::pair{x, z};
    return std::pair{ox, oz};
  };

  json objects = json::array();
  objects.push_back({{"name", "Ground"},
                     {"transform", {{"position", {0, -0.5, 0}}, {"scale", {2 * kHalf, 1, 2 * kHalf}}}},
                     {"components", json::array({{{"type", "NavWalkable"}}})}});
  objects.push_back(Solid("BorderNorth", 0, kHalf + 0.5f, 2 * kHalf + 2, 2, 1));
  objects.push_back(Solid("BorderSouth", 0, -kHalf - 0.5f, 2 * kHalf + 2, 2, 1));
  objects.push_back(Solid("BorderEast", kHalf + 0.5f, 0, 1, 2, 2 * kHalf));
  objects.push_back(Solid("BorderWest", -kHalf - 0.5f, 0, 1, 2, 2 * kHalf));
  int cage = 0;
  for (const auto& c : arena.at("cages_xz"))
    objects.push_back(Solid("Cage" + std::to_string(cage++), c.at(0).get<float>(), c.at(1).get<float>(), 2, 2.4f, 2));

  json phase = {{"name", "Arena"},
                {"components", json::array({{{"type", "Phase"}, {"isActivated", true}}})},
                {"children", json::array()}};
  phase["children"].push_back({{"name", "Ground"},
                               {"tag", "PhaseCollider"},
                               {"layer", "Trigger"},
                               {"transform", {{"position", {0, 1, 0}}}},
                               {"components", json::array({{{"type", "BoxCollider"},
                                                            {"size", {2 * kHalf, 4, 2 * kHalf}},
                                                            {"isTrigger", true}}})}});
  for (int i = 0; i < options.zombies; ++i) {
    // The per-zombie seed fixes the zombie's first facing; the world's seed drives the rest.
    const float yaw = static_cast<float>(seeds.at(static_cast<size_t>(i) % authored).get<uint64_t>() % 360u);
    const auto [x, z] = spawnOf(i);
    phase["children"].push_back(
        {{"template", "templates/zombie.json"},
         {"name", "Zombie" + std::to_string(i)},
         {"transform", {{"position", {x, 0, z}}, {"rotation", {0, yaw, 0}}}},
         {"overrides", {{"NavMeshAgent.speed", kChaseSpeed},
                        {"PatrolArea:BoxCollider.size", {kPatrolSide, 2, kPatrolSide}}}}});
  }
  objects.push_back({{"name", "Phases"},
                     {"components", json::array({{{"type", "PhaseSystem"}}})},
                     {"children", json::array({phase})}});
  // A huge health keeps the character running for the whole measurement.
  objects.push_back({{"template", "templates/player.json"},
                     {"name", "Player"},
                     {"transform", {{"position", {kCircle, 0, 0}}}},
                     {"overrides", {{"PlayerHealthSystem.health", 1e9},
                                    {"PlayerMovementValues.speed", kRunSpeed},
                                    {"EnemyDetector.detectionRadius", kDetection},
                                    {"EnemyDetector.maximumNumberOfChasers", 1 << 30}}}});
  // The levels' chase view, so what the player would see is what gets posed and turned.
  objects.push_back({{"name", "Main Camera"},
                     {"tag", "MainCamera"},
                     {"transform", {{"position", {kCircle, 19, -12.5}}, {"rotation", {50, 0, 0}}}},
                     {"components", json::array({{{"type", "Camera"}, {"fieldOfView", 50}, {"farClipPlane", 150}},
                                                 {{"type", "CameraBrain"}, {"blendTime", 0.5}}})}});
  objects.push_back({{"name", "ChaseCamera"},
                     {"transform", {{"position", {kCircle, 19, -12.5}}, {"rotation", {50, 0, 0}}}},
                     {"components", json::array({{{"type", "VirtualCamera"},
                                                 {"priority", 10},
                                                 {"follow", {{"ref", "Player"}}},
                                                 {"followOffset", {0, 19, -12.5}},
                                                 {"damping", 0.12},
                                                 {"fieldOfView", 52}}})}});
  objects.push_back({{"name", "Joystick"}, {"components", json::array({{{"type", "Joystick"}}})}});
  // The manager hosts the melee blows and gates the haptic pulse of every shot.
  objects.push_back({{"name", "UIManager"}, {"components", json::array({{{"type", "UIManager"}}})}});
  if (options.firing)
    objects.push_back({{"name", "PoolSystem"},
                       {"components", json::array({{{"type", "PoolSystem"},
                                                    {"pools", json::array({{{"tag", "Bullet"},
                                                                            {"prefab", {{"template", "templates/bullet.json"}}},
                                                                            {"size", kBulletPool}}})}}})}});

  // One folder per run: arenas run side by side must not read each other's half-written scene.
  const auto dir = std::filesystem::temp_directory_path() / ("evac_horde_arena_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string name = (options.firing ? "firing_" : "horde_") + std::to_string(options.zombies);
  const auto scene = dir / (name + ".json");
  std::ofstream(scene) << json{{"objects", objects}}.dump();
  const auto build = dir / ("build_" + name + ".json");
  std::ofstream(build) << json{{"scenes", {scene.string()}}}.dump();
  return build.string();
}

// Heap bytes behind the scene's objects, by what holds them, per zombie.
json Account(World& world, int zombies) {
  std::map<std::string, std::pair<long, size_t>> byType;  // name -> count, bytes
  size_t objects = 0, objectBytes = 0, nameBytes = 0, listBytes = 0, childBytes = 0;
  // Objects and components sit in the object store's slots (their size rounded up to its
  // granule); the larger ones are heap blocks.
  auto slot = [](size_t bytes) {
    if (bytes > ObjectStore::kLargestSlot) return bytes + sizeof(void*);  // about the heap block
    return (bytes + ObjectStore::kGranule - 1) / ObjectStore::kGranule * ObjectStore::kGranule;
  };
  auto visit = [&](auto& self, GameObject& go) -> void {
    ++objects;
    objectBytes += slot(sizeof(GameObject));
    const ComponentList& list = go.components();
    if (list.size() > 2) listBytes += (list.size() - 1) * sizeof(void*) + sizeof(void*);
    const auto children = go.transform().children();
    // A parent's children and kept world values, one heap block beside the pool's slot.
    if (const size_t held = go.transform().heldBytes()) childBytes += held + sizeof(void*);
    for (const auto& c : list) {
      auto& entry = byType[c->type().name];
      ++entry.first;
      // A transform is a slot of its World's TransformPool, not a block of the allocator.
      entry.second += c.get() == &go.transform() ? sizeof(Transform) : slot(c->type().instanceBytes);
    }
    for (Transform* child : children) self(self, child->gameObject());
  };
  world.ForEachRoot([&](GameObject& root) { visit(visit, root); });
  // Each distinct name: its shared text (64-byte block for a short one) and its index node (48).
  nameBytes = world.names().size() * (64 + 48);
  const double per = 1.0 / (1024.0 * zombies);
  json types = json::object();
  double components = 0;
  for (const auto& [name, slot] : byType) {
    types[name] = {{"count", slot.first}, {"kb_per_zombie", static_cast<double>(slot.second) * per}};
    components += static_cast<double>(slot.second) * per;
  }
  const struct mallinfo2 heap = mallinfo2();
  return {{"objects", objects},
          {"distinct_names", world.names().size()},
          {"heap_in_use_kb_per_zombie", static_cast<double>(heap.uordblks) * per},
          {"game_objects_kb_per_zombie", static_cast<double>(objectBytes) * per},
          {"names_kb_per_zombie", static_cast<double>(nameBytes) * per},
          {"object_table_kb_per_zombie", static_cast<double>(ObjectTable::SlotCapacity() * 12) * per},
          {"object_store_blocks_kb_per_zombie", static_cast<double>(ObjectStore::BlockCount() * ObjectStore::kBlockBytes) * per},
          {"component_lists_kb_per_zombie", static_cast<double>(listBytes) * per},
          {"children_lists_kb_per_zombie", static_cast<double>(childBytes) * per},
          {"components_kb_per_zombie", components},
          {"components", types}};
}

// On a shared machine the thread's CPU time drifts less than the wall clock.
double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

long PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

long CurrentRssKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

Options Parse(int argc, char** argv) {
  Options o;
  o.arena = (std::filesystem::path(EVAC_SOURCE_DIR) / ".." / "shared" / "bench" / "horde-arena.json").string();
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw std::runtime_error(a + " needs a value");
      return argv[++i];
    };
    if (a == "--arena") o.arena = value();
    else if (a == "--zombies") o.zombies = std::stoi(value());
    else if (a == "--frames") o.frames = std::stoi(value());
    else if (a == "--firing") o.firing = true;
    else if (a == "--account") o.account = true;
    else throw std::runtime_error("unknown option " + a);
  }
  if (o.zombies < 1 || o.frames < 1) throw std::runtime_error("--zombies and --frames must be at least 1");
  return o;
}

int Run(int argc, char** argv) {
  const Options options = Parse(argc, argv);
  std::ifstream in(options.arena);
  if (!in) throw std::runtime_error("cannot read the arena file " + options.arena);
  const json arena = json::parse(in);

  RegisterGameTypes();
  const std::string build = WriteArenaScene(arena, options);
  const long rssBefore = CurrentRssKb();
  auto world = std::make_unique<World>(World::Config{.buildFile = build});
  world->random().Seed(arena.at("seed").get<uint64_t>());
  world->LoadScene(0);

  auto* nav = world->systemAs<NavSystem>(SystemSlot::Navigation);
  auto* physics = world->systemAs<PhysicsSystem>(SystemSlot::Physics);
  auto player = [&]() -> PlayerStateMachine* {
    GameObject* go = GameObject::FindWithTag("Player");
    return go ? go->GetComponent<PlayerStateMachine>() : nullptr;
  };
  // The game's manager loads the saved level (this scene again) when it starts: let that
  // happen, and arm the character the way a level's gun pickup does, before the clock starts.
  for (int i = 0; i < 3; ++i) world->RunFrame(kFrame);
  // The player is past the start menu, which would keep the joystick switched off.
  if (UIManager* ui = UIManager::Instance.Get()) ui->isGameStart = true;
  world->RunFrame(kFrame);
  if (options.firing) {
    PlayerStateMachine* machine = player();
    if (!machine) throw std::runtime_error("no character in the arena");
    machine->ChangeObject(world->assets().LoadTemplate("templates/uzi.json"));
    world->RunFrame(kFrame);
  }
  long plans = 0, searches = 0;
  double seconds = 0, cpuSeconds = 0;
  const uint64_t allocationsBefore = bench::AllocationCount();
  bench::TraceAllocations(std::getenv("EVAC_TRACE_ALLOCATIONS") != nullptr);
  for (int frame = 0; frame < options.frames; ++frame) {
    // Steer along the circle: the tangent, corrected towards the radius.
    Vector2 stick{0, 1};
    if (PlayerStateMachine* machine = player()) {
      const Vector3 p = machine->transform().position();
      const float r = std::sqrt(p.x * p.x + p.z * p.z);
      if (r > 1e-3f) {
        const float radial = std::clamp((kCircle - r) * 0.5f, -1.0f, 1.0f);
        stick = Vector2{-p.z / r + radial * p.x / r, p.x / r + radial * p.z / r}.normalized();
      }
    }
    InputSystem::HoldJoystick(*world, stick);
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuSeconds();
    world->RunFrame(kFrame);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpuSeconds += ThreadCpuSeconds() - cpuStart;
    if (nav) {
      plans += nav->pathsPlannedLastStep();
      searches += nav->pathSearchesLastStep();
    }
  }
  const uint64_t allocations = bench::AllocationCount() - allocationsBefore;
  bench::TraceAllocations(false);

  long chasers = 0, kills = 0, shots = 0;
  if (PlayerStateMachine* machine = player()) {
    if (auto* detector = machine->GetComponent<EnemyDetector>()) chasers = static_cast<long>(detector->chasingZombies.size());
    if (WeaponController* gun = machine->currentEquippedObject.Get()) shots = static_cast<long>(gun->muzzleFlashPlays);
  }
  for (GameObject* go : GameObject::FindGameObjectsWithTag("Zombie"))
    if (auto* zombie = go->GetComponent<EnemyStateMachine>())
      if (std::string_view(zombie->currentStateName()) == "DeadState") ++kills;

  const double ms = seconds * 1e3 / options.frames;
  const long peak = PeakRssKb();
  json out = {{"zombies", options.zombies},
              {"firing", options.firing},
              {"frames", options.frames},
              {"ms_per_frame", ms},
              {"cpu_ms_per_frame", cpuSeconds * 1e3 / options.frames},
              {"us_per_zombie", ms * 1e3 / options.zombies},
              {"peak_rss_kb", peak},
              {"kb_per_zombie", static_cast<double>(peak - rssBefore) / options.zombies},
              {"allocs_per_frame", static_cast<double>(allocations) / options.frames},
              {"chasers", chasers},
              {"path_plans", plans},
              {"path_searches", searches},
              {"shots", shots},
              {"kills", kills},
              {"trigger_contacts", physics ? static_cast<long>(physics->triggerContactCount()) : 0L}};
  std::cout << out.dump() << std::endl;
  if (options.account) std::cerr << Account(*world, options.zombies).dump() << std::endl;
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::path(build).parent_path(), ignored);
  return 0;
}

}  // namespace
}  // namespace evac

int main(int argc, char** argv) {
  try {
    return evac::Run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "evac_horde_arena: " << e.what() << "\n";
    return 2;
  }
}
