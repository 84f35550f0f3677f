#include "game/player/PlayerMeleeState.h"

#include <gtest/gtest.h>

#include "engine/haptics/Haptics.h"
#include "engine/physics/Physics.h"
#include "game/core/Events.h"
#include "game/player/ConiInteractions.h"
#include "game/player/EventInvokers.h"
#include "game/player/PlayerHealthSystem.h"
#include "tests/game/player/PlayerTestWorld.h"

namespace evac {
namespace {

using test::Arena;
using test::PlayerWorld;

// The blow as the swing clip delivers it.
void Blow(PlayerWorld& game) {
  Deref(game.player().transform().Find("Model")->gameObject().GetComponent<EventInvokers>()).SwordSwangInvoker();
}

TEST(PlayerMeleeState, ABlowKnocksBackAZombieOncePerColliderInReach) {
  PlayerWorld game(Arena::Gun);
  PlayerStateMachine& machine = game.machine();
  machine.SwordActivated();
  ASSERT_EQ(game.state(), "RunWithSwordState");
  EnemyStateMachine& zombie = game.SpawnZombie({0, 0, 1.2f}, "PhaseB", "tests/assets/player/zombie_two_colliders.json");
  game.Run(2);  // the cone's trigger notices it
  ASSERT_EQ(game.state(), "MeleeState");

  const int pulses = Haptics::count(*game.world);
  Blow(game);
  const PlayerMeleeState& melee = *machine.MeleeState;
  ASSERT_EQ(melee._enemyStateMachines.size(), 2u);
  EXPECT_EQ(melee._enemyStateMachines[0].Get(), &zombie);
  EXPECT_EQ(melee._enemyStateMachines[1].Get(), &zombie);
  EXPECT_STREQ(zombie.currentStateName(), "KnockBackState");
  EXPECT_EQ(Haptics::count(*game.world), pulses + 1);
  EXPECT_EQ(Haptics::lastMilliseconds(*game.world), PlayerMeleeState::kBlowVibrationMs);
  EXPECT_TRUE(melee.coroutineRunning);

  // Out of reach: the next update goes back to running, the cone still marks nothing.
  zombie.transform().SetPosition({0, 0, 8});
  game.Run(2);
  EXPECT_EQ(game.state(), "RunWithSwordState");
  EXPECT_EQ(Events::onSwordSwang.subscriberCount(), 0u);
}

TEST(PlayerMeleeState, ABlowWithNobodyInReachStillRequestsTheNextSwing) {
  PlayerWorld game(Arena::Melee);
  PlayerStateMachine& machine = game.machine();
  ASSERT_EQ(game.state(), "MeleeState");
  GameObject& zombie = Deref(GameObject::Find("Zombie"));
  zombie.transform().SetPosition({0, 0, 8});
  Physics::SyncTransforms();  // queries see the move at once, as after a physics step
  const int pulses = Haptics::count(*game.world);
  Blow(game);  // in the same frame the zombie left, before the cone looks again
  const PlayerMeleeState& melee = *machine.MeleeState;
  EXPECT_TRUE(melee._enemyStateMachines.empty());
  EXPECT_EQ(Haptics::count(*game.world), pulses);
  EXPECT_TRUE(melee.coroutineRunning);
  game.Run(16);  // 0.25 s later
  EXPECT_FALSE(melee.coroutineRunning);
}

TEST(PlayerMeleeState, DyingDuringTheFollowUpWaitStopsFurtherBlowsButNotThePendingSwing) {
  PlayerWorld game(Arena::Melee);
  PlayerStateMachine& machine = game.machine();
  const PlayerMeleeState& melee = *machine.MeleeState;
  // Let the swing clip deliver its first blow.
  const int pulses = Haptics::count(*game.world);
  for (int i = 0; i < 60 && Haptics::count(*game.world) == pulses; ++i) game.Run();
  ASSERT_EQ(Haptics::count(*game.world), pulses + 1);
  ASSERT_TRUE(melee.coroutineRunning);

  PlayerHealthSystem& health = game.OnPlayer<PlayerHealthSystem>();
  health.health = 5;
  health.DecreaseHealth(nullptr);
  EXPECT_EQ(game.state(), "PlayerDeadState");
  EXPECT_EQ(Events::onSwordSwang.subscriberCount(), 0u);
  EXPECT_TRUE(melee.coroutineRunning);
  game.Run(16);
  EXPECT_FALSE(melee.coroutineRunning);  // the pending blow asked for its swing all the same
  Blow(game);
  game.Run(120);
  EXPECT_EQ(Haptics::count(*game.world), pulses + 1);
}

}  // namespace
}  // namespace evac
