#include "game/player/EnemyDetector.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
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

// The query is left out while no zombie it could recruit is inside the detector's sphere (a
// zombie of the other phase stands right by the character all along), yet a recruit comes in the
// very frame a query of the test's own, run every frame, first meets the walker's body.
TEST(EnemyDetector, LeavesTheQueryOutUntilABodyCanBeMetAndRecruitsInTheSameFrameAsEver) {
  struct Walk {
    const char* name;
    Vector3 from, to;  // of the zombie walking in (the character stands at the origin)
  };
  for (const Walk w : {Walk{"straight in", {0, 0, 11}, {0, 0, -5}}, Walk{"sideways past", {-10, 0, 6.3f}, {6, 0, 5.4f}},
                       Walk{"corner first", {8.5f, 0, 8.5f}, {0, 0, 0}}}) {
    SCOPED_TRACE(w.name);
    PlayerWorld game(Arena::Gun);
    EnemyDetector& detector = game.OnPlayer<EnemyDetector>();
    game.SpawnZombie({1, 0, -1}, "PhaseB");
    EnemyStateMachine& z = game.SpawnZombie(w.from);
    game.Run();
    const uint64_t before = detector.queries();
    std::vector<Collider*> hits;
    int met = -1, recruited = -1;
    for (int frame = 0; frame < 600 && recruited < 0; ++frame) {
      z.EnemyPatrolState->randomPatrolPos = w.to;
      game.Run();
      if (met < 0) {
        Physics::OverlapSphere(game.player().transform().position(), detector.detectionRadius, detector.enemyLayer, hits);
        for (const Collider* hit : hits)
          if (hit->GetComponentInParent<EnemyStateMachine>() == &z) met = frame;
      }
      if (!detector.chasingZombies.empty()) recruited = frame;
    }
    ASSERT_GT(met, 60);
    EXPECT_EQ(recruited, met);
    EXPECT_EQ(Chasers(detector), std::vector<EnemyStateMachine*>{&z});
    EXPECT_LT(detector.queries() - before, static_cast<uint64_t>(met / 4)) << "the query ran while nobody could be met";
  }
}

// The sphere's events keep its list: a body walking in is heard, one switched off leaves it at once.
TEST(EnemyDetector, TheSphereHearsBodiesComeAndGo) {
  PlayerWorld game(Arena::Gun);
  EnemyDetector& detector = game.OnPlayer<EnemyDetector>();
  detector.maximumNumberOfChasers = 0;  // nobody recruited, so nobody walks off chasing
  const size_t before = detector.bodiesInRange();
  EnemyStateMachine& near = game.SpawnZombie({2, 0, 2});
  EnemyStateMachine& far = game.SpawnZombie({0, 0, 30});
  game.Run(2);
  EXPECT_EQ(detector.bodiesInRange(), before + 1);
  near.gameObject().SetActive(false);
  EXPECT_EQ(detector.bodiesInRange(), before);
  far.transform().SetPosition({0, 0, 3});
  game.Run(2);
  EXPECT_EQ(detector.bodiesInRange(), before + 1);
}

// A zombie that comes on next to the character is recruited in the next frame's pass, also
// when that frame has no physics step (one frame in six at 60 frames a second): until a step the
// sphere has not heard of it, and the query runs.
TEST(EnemyDetector, AZombieThatComesOnIsRecruitedAtTheNextPassWithOrWithoutAStep) {
  for (int wait = 0; wait < 6; ++wait) {
    SCOPED_TRACE(wait);
    PlayerWorld game(Arena::Gun);
    EnemyDetector& detector = game.OnPlayer<EnemyDetector>();
    game.Run(wait);
    EnemyStateMachine& z = game.SpawnZombie({2, 0, 2});
    game.Run();
    EXPECT_EQ(Chasers(detector), std::vector<EnemyStateMachine*>{&z});
  }
}

}  // namespace
}  // namespace evac
