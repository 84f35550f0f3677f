#include "game/player/EnemyDetector.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/Guard.h"
#include "game/core/Events.h"
#include "game/economy/PlayerInteractions.h"
#include "game/enemies/EnemyPatrolState.h"
#include "tests/game/player/PlayerTestWorld.h"

namespace evac {
namespace {

using test::Arena;
using test::PlayerWorld;

std::vector<EnemyStateMachine*> Chasers(const EnemyDetector& detector) {
  std::vector<EnemyStateMachine*> out;
  for (const Ref<EnemyStateMachine>& z : detector.chasingZombies) out.push_back(z.Get());
  return out;
}

bool Chasing(const EnemyStateMachine& z) { return std::string(z.currentStateName()) == "EnemyChasingState"; }

TEST(EnemyDetector, RecruitsOnlyTheCharactersPhaseFromTheEndOfTheQueryUpToTheCap) {
  PlayerWorld game(Arena::Gun);
  EnemyDetector& detector = game.OnPlayer<EnemyDetector>();
  ASSERT_EQ(detector.maximumNumberOfChasers, 3);

  // Right next to the character but belonging to the phase over there: never recruited.
  EnemyStateMachine& stranger = game.SpawnZombie({1, 0, -1}, "PhaseB");
  game.Run(5);
  EXPECT_TRUE(detector.chasingZombies.empty());

  std::vector<EnemyStateMachine*> z;
  for (int i = 0; i < 5; ++i) z.push_back(&game.SpawnZombie({static_cast<float>(i) - 2, 0, 3}));
  game.Run();
  EXPECT_EQ(Chasers(detector), (std::vector<EnemyStateMachine*>{z[4], z[3], z[2]}));
  EXPECT_TRUE(Chasing(*z[4]) && Chasing(*z[3]) && Chasing(*z[2]));
  EXPECT_FALSE(Chasing(*z[1]) || Chasing(*z[0]) || Chasing(stranger));

  // A chaser that went back to patrol for another reason keeps its place, counts toward the
  // cap, and is not switched to chasing again.
  Guarded(z[4], "test", [&] { z[4]->SwitchEnemyState(*z[4]->EnemyPatrolState); });
  game.Run(3);
  EXPECT_EQ(Chasers(detector), (std::vector<EnemyStateMachine*>{z[4], z[3], z[2]}));
  EXPECT_FALSE(Chasing(*z[4]));

  // A dead chaser frees its slot; the next frame fills it from the end of the query again.
  z[3]->gameObject().SetActive(false);  // its body is gone from the queries
  Events::onEnemyIsDead.Raise(z[3]);
  EXPECT_EQ(Chasers(detector), (std::vector<EnemyStateMachine*>{z[4], z[2]}));
  game.Run();
  EXPECT_EQ(Chasers(detector), (std::vector<EnemyStateMachine*>{z[4], z[2], z[1]}));
  EXPECT_TRUE(Chasing(*z[1]));

  // The safe area empties the list (PlayerInteractions does that) and stops recruiting.
  PlayerInteractions& zones = game.OnPlayer<PlayerInteractions>();
  zones.isOnSafeArea = true;
  detector.chasingZombies.clear();
  game.Run(3);
  EXPECT_TRUE(detector.chasingZombies.empty());
  zones.isOnSafeArea = false;
  game.Run();
  EXPECT_EQ(detector.chasingZombies.size(), 3u);
  EXPECT_FALSE(Chasing(stranger));
}

// Each zombie that wakes counts itself in, so the chaser list already has room for all of them
// when they all give chase.
TEST(EnemyDetector, ZombiesThatWakeAreCountedInAndTheChaserListHasRoomForThemAll) {
  PlayerWorld game(Arena::Gun);
  EnemyDetector& detector = game.OnPlayer<EnemyDetector>();
  detector.maximumNumberOfChasers = 1000;
  const size_t before = detector.expectedZombies();
  for (int i = 0; i < 40; ++i) game.SpawnZombie({static_cast<float>(i % 8) - 4, 0, 2.0f + static_cast<float>(i / 8)});
  EXPECT_EQ(detector.expectedZombies(), before + 40);
  const size_t room = detector.chasingZombies.capacity();
  EXPECT_GE(room, before + 40);
  game.Run(3);
  EXPECT_EQ(detector.chasingZombies.size(), 40u);
  EXPECT_EQ(detector.chasingZombies.capacity(), room) << "recruiting grew the list in play";
}

// The query is left out while no zombie can be met, yet a recruit comes in the very frame it
// did when the query ran every frame. The second world is made to query every frame by a zombie
// switched off far away in the other phase (a zombie that cannot report keeps the query on).
TEST(EnemyDetector, LeavesTheQueryOutUntilABodyCanBeMetAndRecruitsInTheSameFrameAsEver) {
  struct Walk {
    const char* name;
    Vector3 from, to;  // of the zombie walking in (the character stands at the origin)
  };
  for (const Walk w : {Walk{"straight in", {0, 0, 8.6f}, {0, 0, -5}}, Walk{"sideways past", {-6, 0, 6.3f}, {6, 0, 5.4f}},
                       Walk{"corner first", {6.5f, 0, 6.5f}, {0, 0, 0}}}) {
    SCOPED_TRACE(w.name);
    auto recruitFrame = [&](bool queryEveryFrame, uint64_t* queries) {
      PlayerWorld game(Arena::Gun);
      EnemyDetector& detector = game.OnPlayer<EnemyDetector>();
      EnemyStateMachine& keeper = game.SpawnZombie({1, 0, -1}, "PhaseB");
      EnemyStateMachine& z = game.SpawnZombie(w.from);
      game.Run();
      if (queryEveryFrame) keeper.SetEnabled(false);
      const uint64_t before = detector.queries();
      for (int frame = 0; frame < 400; ++frame) {
        z.EnemyPatrolState->randomPatrolPos = w.to;
        game.Run();
        if (!detector.chasingZombies.empty()) {
          *queries = detector.queries() - before;
          return frame;
        }
      }
      return -1;
    };
    uint64_t everyFrame = 0, skipping = 0;
    const int expected = recruitFrame(true, &everyFrame);
    ASSERT_GT(expected, 10);
    EXPECT_EQ(everyFrame, static_cast<uint64_t>(expected + 1));
    EXPECT_EQ(recruitFrame(false, &skipping), expected);
    EXPECT_LT(skipping, everyFrame / 2) << "the query ran while no zombie could be met";
  }
}

}  // namespace
}  // namespace evac
