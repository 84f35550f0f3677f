/*
 * Pins down when a chasing zombie hits the character and what makes it give up the chase. Each
 * test builds a rig, adds its zombies, calls Start, places the character and switches the state by
 * hand, then steps frames. What it checks is the chasing state's own timer, the machine's current
 * state and the recorded hit events.
 */
#include "game/enemies/EnemyChasingState.h"

#include <gtest/gtest.h>

#include "tests/game/enemies/ZombieRig.h"

namespace evac::test {
namespace {

// One zombie at the origin, chasing; the character stands `distance` away along x. There is no
// navmesh, so the agent holds its zombie still.
struct Chase {
  // Members initialise in declaration order, so rig must stay above z, which refers to a zombie
  // that rig creates.
  ZombieRig rig;
  Zombie& z;
  explicit Chase(float distance, ZombieOptions o = {}) : z(rig.AddZombie(o)) {
    rig.Start();
    rig.PlacePlayer(z.position() + Vector3{distance, 0, 0});
    z.machine->SwitchEnemyState(*z.machine->EnemyChasingState);
  }
  float& timer() { return z.machine->EnemyChasingState->timer; }
};

TEST(EnemyChasingState, EntryStartsTheAgentAndKeepsTheTimer) {
  ZombieRig rig;
  Zombie& z = rig.AddZombie();
  rig.Start();
  // Set before entry and not zero, so a reset on entry would show up in the check below.
  z.machine->EnemyChasingState->timer = 0.3f;
  z.machine->SwitchEnemyState(*z.machine->EnemyChasingState);
  EXPECT_TRUE(z.agent->enabled());
  EXPECT_FALSE(z.agent->isStopped());
  EXPECT_EQ(z.machine->EnemyChasingState->_playerStateMachine.Get(), rig.playerMachine);
  EXPECT_FLOAT_EQ(z.machine->EnemyChasingState->timer, 0.3f);
  rig.Frame();
  EXPECT_TRUE(z.animator->GetBool("Run"));
}

TEST(EnemyChasingState, TheTimerRunsWithinTwoAndAHalfMetresAndHoldsBeyond) {
  struct Case {
    float distance;
    bool advances;
  };
  // The limit is inclusive: 2.5 m still advances the timer, 2.51 m leaves it at 0.2.
  for (const Case c : {Case{2.5f, true}, Case{1, true}, Case{2.51f, false}, Case{8, false}}) {
    SCOPED_TRACE(c.distance);
    Chase chase(c.distance);
    chase.timer() = 0.2f;
    chase.rig.Frame();
    EXPECT_FLOAT_EQ(chase.timer(), c.advances ? 0.2f + static_cast<float>(kFrame) : 0.2f);
    EXPECT_TRUE(chase.z.in(*chase.z.machine->EnemyChasingState));
  }
}

TEST(EnemyChasingState, HitsOnTheThirtyFirstFrameInRangeThenEveryThirtyOneFrames) {
  Chase chase(2);
  EventRecorder hits(Events::onPlayerGotHit);
  std::vector<int> hitFrames;
  // Ends on 93 = 3 x 31, itself a hit frame, so the timer must read exactly 0 afterwards.
  for (int frame = 1; frame <= 93; ++frame) {
    chase.rig.Frame();
    // Logs at most one entry per frame, so a double hit on frame 31 would also log 32 and fail the
    // comparison.
    if (hits.payloads.size() > hitFrames.size()) hitFrames.push_back(frame);
  }
  EXPECT_EQ(hitFrames, (std::vector<int>{31, 62, 93}));
  EXPECT_EQ(hits.CountOf(chase.z.machine), 3u);
  EXPECT_EQ(chase.timer(), 0);
}

// Stepping out of range and back keeps the timer, so the hit can come at once on return.
TEST(EnemyChasingState, ATimerKeptFromAnEarlierStayHitsOnTheFirstFrameBack) {
  Chase chase(2);
  EventRecorder hits(Events::onPlayerGotHit);
  // One frame short of the hit. The 20 frames at 6 m add nothing, so the first frame back counts
  // as the 31st in range.
  chase.rig.Frames(30);
  chase.rig.PlacePlayer(chase.z.position() + Vector3{6, 0, 0});
  chase.rig.Frames(20);
  EXPECT_TRUE(hits.payloads.empty());
  chase.rig.PlacePlayer(chase.z.position() + Vector3{2, 0, 0});
  chase.rig.Frame();
  EXPECT_EQ(hits.payloads.size(), 1u);
}

TEST(EnemyChasingState, AZombieOfAnInactivePhaseGivesUpOnItsFirstChasingFrame) {
  ZombieRig rig;
  Zombie& z = rig.AddZombie();
  rig.phase->isActivated = false;
  rig.Start();
  rig.PlacePlayer({1, 0, 0});
  z.machine->SwitchEnemyState(*z.machine->EnemyChasingState);
  EventRecorder hits(Events::onPlayerGotHit);
  // About what thirty frames in range add up to, so a hit would be due now if giving up did not
  // come first.
  z.machine->EnemyChasingState->timer = 0.5f;
  rig.Frame();
  EXPECT_TRUE(z.in(*z.machine->EnemyPatrolState));
  EXPECT_FALSE(z.agent->enabled());
  EXPECT_FALSE(z.animator->GetBool("Run"));
  EXPECT_TRUE(hits.payloads.empty());
}

TEST(EnemyChasingState, TheSafeAreaSendsEveryChaserBackToPatrolInItsNextFrame) {
  ZombieRig rig;
  Zombie& a = rig.AddZombie({.position = {1, 0, 0}});
  Zombie& b = rig.AddZombie({.position = {-1, 0, 0}});
  rig.Start();
  rig.PlacePlayer({0, 0, 0});
  for (Zombie* z : {&a, &b}) z->machine->SwitchEnemyState(*z->machine->EnemyChasingState);
  // A frame with the flag still off shows that the chase goes on until the safe area ends it.
  rig.Frame();
  ASSERT_TRUE(a.in(*a.machine->EnemyChasingState));
  rig.interactions->isOnSafeArea = true;
  rig.Frame();
  EXPECT_TRUE(a.in(*a.machine->EnemyPatrolState));
  EXPECT_TRUE(b.in(*b.machine->EnemyPatrolState));
}

}  // namespace
}  // namespace evac::test
