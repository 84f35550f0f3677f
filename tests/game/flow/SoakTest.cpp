// Every level of the campaign played under random joystick input and reloaded again and again:
// no sanitizer report (in the asan preset), and the objects, handles and heap stay flat from
// one reload to the next.
#include <gtest/gtest.h>

#include <malloc.h>

#include <random>

#include "engine/input/InputSystem.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "game/GameTypes.h"

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime (its header does not ship with every compiler).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace evac {
namespace {

size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();  // live bytes, not the quarantine
#else
  return mallinfo2().uordblks;
#endif
}

struct Footprint {
  size_t objects = 0;
  size_t handles = 0;
  size_t heap = 0;
};

TEST(Soak, EveryLevelUnderRandomInputStaysFlatAcrossReloads) {
  RegisterGameTypes();
  World world(World::Config{.seed = 11});
  world.LoadScene(0);
  for (int i = 0; i < 5; ++i) world.RunFrame(1.0 / 60);
  std::mt19937 random(5);
  std::uniform_real_distribution<float> axis(-1.0f, 1.0f);
  const int rounds = 4;
  for (int level = 1; level < world.sceneCount(); ++level) {
    SCOPED_TRACE("scene " + std::to_string(level));
    std::vector<Footprint> after;
    for (int round = 0; round < rounds; ++round) {
      world.LoadScene(level);
      world.RunFrame(1.0 / 60);
      world.RunFrame(1.0 / 60);
      after.push_back({world.objectCount(), ObjectTable::LiveCount(), HeapInUse()});
      for (int frame = 0; frame < 180; ++frame) {
        if (frame % 15 == 0)
          InputSystem::HoldJoystick(world, frame % 60 == 45 ? std::nullopt : std::optional<Vector2>(Vector2{axis(random), axis(random)}));
        world.RunFrame(1.0 / 60);
      }
      InputSystem::HoldJoystick(world, std::nullopt);
    }
    // The first loads may grow lists to their working size; from then on a reload leaves what
    // the one before it left.
    for (int round = 2; round < rounds; ++round) {
      EXPECT_EQ(after[round].objects, after[1].objects) << "round " << round;
      EXPECT_EQ(after[round].handles, after[1].handles) << "round " << round;
      EXPECT_LT(after[round].heap, after[1].heap + (1u << 20)) << "round " << round << ": heap grew from "
                                                               << after[1].heap << " to " << after[round].heap;
    }
  }
}

}  // namespace
}  // namespace evac
