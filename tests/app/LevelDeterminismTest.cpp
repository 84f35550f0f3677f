// The real first level, played by a shipped scenario, hashed frame by frame: a run repeats
// exactly for a seed, also when it is the second run in the same process (object table, type
// registry and pools already used).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <sstream>

#include "app/GameInput.h"
#include "engine/scenario/Scenario.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/GameTypes.h"

namespace evac {
namespace {

uint64_t Mix(uint64_t h, const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 0x100000001b3ull;  // FNV-1a
  return h;
}

// Every object's name, active flag and world pose, in hierarchy order.
uint64_t HashWorld(const World& world, uint64_t h) {
  std::function<void(const Transform&)> visit = [&](const Transform& t) {
    const GameObject& go = t.gameObject();
    const Vector3 p = t.position(), s = t.lossyScale();
    const Quaternion q = t.rotation();
    const bool active = go.activeSelf();
    h = Mix(h, go.name.data(), go.name.size());
    h = Mix(h, &active, sizeof active);
    h = Mix(h, &p, sizeof p);
    h = Mix(h, &q, sizeof q);
    h = Mix(h, &s, sizeof s);
    for (const Transform* c : t.children()) visit(*c);
  };
  world.ForEachRoot([&](GameObject& root) { visit(root.transform()); });
  return h;
}

struct LevelRun {
  uint64_t hash = 0xcbf29ce484222325ull;
  int64_t frames = 0;
  int exitCode = -1;
  uint64_t seedUsed = 0;
};

// The scenario's own seed when `seed` is empty; only then are its expectations meant to hold.
LevelRun PlayLevel1(std::optional<uint64_t> seed = std::nullopt) {
  Scenario scenario = Scenario::Load("tests/scenarios/combat/level1_shoot_collect_cash_in_upgrade.json");
  if (seed) scenario.seed = *seed;
  ScenarioRunOptions options;
  options.registerTypes = RegisterGameTypes;
  options.input = GameScenarioInput();
  LevelRun run;
  run.seedUsed = scenario.seed;
  options.afterFrame = [&](World& world, int64_t frame) {
    run.hash = HashWorld(world, run.hash);
    run.frames = frame + 1;
    return true;
  };
  std::ostringstream out, err;
  run.exitCode = RunScenario(scenario, options, out, err).exitCode;
  if (!seed) {
    EXPECT_EQ(run.exitCode, 0) << out.str() << err.str();
  }
  return run;
}

TEST(LevelDeterminism, TheFirstLevelRepeatsForASeedInOneProcess) {
  const LevelRun first = PlayLevel1();
  const LevelRun second = PlayLevel1();
  ASSERT_GT(first.frames, 600) << "the scenario must actually play the level";
  EXPECT_EQ(first.frames, second.frames);
  EXPECT_EQ(first.hash, second.hash);
  EXPECT_NE(first.hash, PlayLevel1(first.seedUsed + 6).hash) << "the hash must see the random draws";
}

}  // namespace
}  // namespace evac
