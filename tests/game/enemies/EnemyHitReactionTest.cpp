// Hit reactions, damage, the health bar, the flashes and death.
#include <gtest/gtest.h>

#include "engine/math/Quaternion.h"
#include "engine/physics/Physics.h"
#include "tests/game/enemies/ZombieRig.h"

namespace evac::test {
namespace {

enum class Blow { Gun, Melee };

EnemyBaseState& ReactionOf(const Zombie& z, Blow blow) {
  if (blow == Blow::Gun) return *z.machine->GetShotState;
  return *z.machine->KnockBackState;
}

// Puts the zombie into the reaction, as a bullet or a strike does between frames.
void Strike(const Zombie& z, Blow blow) { z.machine->SwitchEnemyState(ReactionOf(z, blow)); }

// Frames until the zombie has left the reaction (at most a second).
int FramesToRecover(ZombieRig& rig, const Zombie& z, Blow blow) {
  for (int frame = 1; frame <= 60; ++frame) {
    rig.Frame();
    if (!z.in(ReactionOf(z, blow))) return frame;
  }
  return -1;
}

TEST(EnemyHitReaction, TenHealthAgainstFourDamageDiesOnTheThirdHitInThatFrame) {
  for (Blow blow : {Blow::Gun, Blow::Melee}) {
    SCOPED_TRACE(static_cast<int>(blow));
    ZombieRig rig;
    Zombie& z = rig.AddZombie({.health = 10});
    rig.Start();
    EventRecorder dead(Events::onEnemyIsDead);
    for (const float left : {6.0f, 2.0f}) {
      Strike(z, blow);
      EXPECT_GT(FramesToRecover(rig, z, blow), 0);
      EXPECT_FLOAT_EQ(z.health->health, left);
    }
    EXPECT_FLOAT_EQ(z.slider->value(), 2);
    Strike(z, blow);
    rig.Frame();
    EXPECT_FLOAT_EQ(z.health->health, -2);
    EXPECT_TRUE(z.in(*z.machine->DeadState));
    EXPECT_EQ(dead.CountOf(z.machine), 1u);

    // A further blow after death (nothing can reach the body any more, but say one did) and
    // the frames after it take no health and announce no second death.
    rig.Frames(30);
    rig.weapon->damageOutput = 100;
    z.health->DecreaseHealth(z.machine, nullptr);
    EXPECT_FLOAT_EQ(z.health->health, -2);
    EXPECT_EQ(dead.CountOf(z.machine), 1u);
  }
}

TEST(EnemyHitReaction, OnlyTheZombieNamedByTheHitLosesHealthAndOnlyWhileItsHealthIsOn) {
  ZombieRig rig;
  Zombie& a = rig.AddZombie({.position = {2, 0, 0}});
  Zombie& b = rig.AddZombie({.position = {-2, 0, 0}});
  rig.Start();
  Strike(a, Blow::Gun);
  FramesToRecover(rig, a, Blow::Gun);
  EXPECT_FLOAT_EQ(a.health->health, 6);
  EXPECT_FLOAT_EQ(b.health->health, 10);
  // A switched-off health system takes nothing; the hit is still announced.
  EventRecorder hits(Events::onZombieGotHit);
  a.health->SetEnabled(false);
  Strike(a, Blow::Gun);
  FramesToRecover(rig, a, Blow::Gun);
  EXPECT_FLOAT_EQ(a.health->health, 6);
  EXPECT_EQ(hits.CountOf(a.machine), 1u);
}

TEST(EnemyHitReaction, TwoBulletsWithinATenthOfASecondDealDamageOnce) {
  ZombieRig rig;
  Zombie& z = rig.AddZombie();
  rig.Start();
  EventRecorder hits(Events::onZombieGotHit);
  Strike(z, Blow::Gun);
  rig.Frames(3);
  Strike(z, Blow::Gun);  // enters again; the reaction neither restarts nor hits twice
  const int rest = FramesToRecover(rig, z, Blow::Gun);
  EXPECT_FLOAT_EQ(z.health->health, 6);
  EXPECT_EQ(hits.CountOf(z.machine), 1u);
  EXPECT_EQ(3 + rest, 6);  // 0.1 s at 60 frames per second
  EXPECT_TRUE(z.in(*z.machine->EnemyPatrolState));
}

// A gun reaction cut short by a melee blow keeps its flag and partial timer: the next gun
// reaction takes no damage and is over two frames sooner.
TEST(EnemyHitReaction, AGunReactionCutShortKeepsItsFlagAndTimerForTheNextOne) {
  ZombieRig rig;
  Zombie& z = rig.AddZombie();
  rig.Start();
  Strike(z, Blow::Gun);
  rig.Frames(2);
  Strike(z, Blow::Melee);
  EXPECT_EQ(FramesToRecover(rig, z, Blow::Melee), 6);
  EXPECT_FLOAT_EQ(z.health->health, 2);  // one gun hit, one melee hit
  EXPECT_TRUE(z.machine->GetShotState->healthDecreased);

  Strike(z, Blow::Gun);
  EXPECT_EQ(FramesToRecover(rig, z, Blow::Gun), 4);
  EXPECT_FLOAT_EQ(z.health->health, 2);
  EXPECT_FALSE(z.machine->GetShotState->healthDecreased);
  EXPECT_EQ(z.machine->GetShotState->timer, 0);
}

TEST(EnemyHitReaction, AChaserOrABossRecoversIntoTheChaseAPatrollingZombieIntoPatrol) {
  struct Case {
    bool boss;
    Blow blow;
    bool fromChase;  // chasing when hit, rather than patrolling
    bool chases;
    bool bodySolid;  // a melee blow leaves the body solid unless patrol makes it a trigger again
    bool agentStopped;
  };
  for (const Case c : {Case{true, Blow::Melee, true, true, true, false}, Case{false, Blow::Melee, true, true, true, false},
                       Case{true, Blow::Gun, true, true, false, false}, Case{false, Blow::Gun, true, true, false, false},
                       Case{true, Blow::Gun, false, true, false, false}, Case{false, Blow::Melee, false, false, false, false},
                       Case{false, Blow::Gun, false, false, false, false}}) {
    SCOPED_TRACE(testing::Message() << "boss " << c.boss << " blow " << static_cast<int>(c.blow) << " from chase "
                                    << c.fromChase);
    ZombieRig rig;
    Zombie& z = rig.AddZombie({.isBoss = c.boss});
    rig.Start();
    if (c.fromChase) z.machine->SwitchEnemyState(*z.machine->EnemyChasingState);
    rig.Frame();
    Strike(z, c.blow);
    rig.Frame();
    EXPECT_FALSE(z.animator->GetBool("Run"));
    EXPECT_EQ(z.agent->isStopped(), c.fromChase);  // a patrolling zombie's agent is off
    EXPECT_EQ(z.body->isTrigger, c.blow == Blow::Gun);
    EXPECT_EQ(FramesToRecover(rig, z, c.blow), 5);
    EXPECT_TRUE(z.in(c.chases ? static_cast<EnemyBaseState&>(*z.machine->EnemyChasingState)
                              : static_cast<EnemyBaseState&>(*z.machine->EnemyPatrolState)));
    EXPECT_EQ(z.body->isTrigger, !c.bodySolid);
    EXPECT_EQ(z.agent->enabled(), c.chases);
    EXPECT_EQ(z.agent->isStopped(), c.agentStopped);
  }
}

TEST(EnemyHitReaction, DeathPlaysTheEffectsHidesTheBodyAndThrowsTheMoneyOnce) {
  ZombieRig rig;
  Zombie& z = rig.AddZombie({.health = 4});
  rig.Start();
  EventRecorder dead(Events::onEnemyIsDead);
  EventRecorder flashes(Events::onGunHitEnemy);
  EXPECT_FALSE(z.bill->activeSelf());
  z.machine->SwitchEnemyState(*z.machine->EnemyChasingState);
  Strike(z, Blow::Gun);
  rig.Frame();
  ASSERT_TRUE(z.in(*z.machine->DeadState));
  EXPECT_EQ(dead.CountOf(z.machine), 1u);
  EXPECT_TRUE(flashes.payloads.empty());  // the killing frame is not a living one
  EXPECT_TRUE(z.balls->isPlaying());
  EXPECT_TRUE(z.bloodPool->isPlaying());
  EXPECT_FALSE(z.agent->enabled());
  EXPECT_FALSE(z.body->gameObject().activeSelf());
  EXPECT_FALSE(z.physicsCollider->enabled());
  EXPECT_FALSE(z.model->activeSelf());
  EXPECT_FALSE(z.animator->enabled());
  EXPECT_TRUE(z.bill->activeSelf());  // JumpRandomly shows the bill
  EXPECT_EQ(z.renderer->material(), kGrey);
  EXPECT_FALSE(z.canvas->activeSelf());
  EXPECT_FALSE(z.health->healthUIBeingShown);

  // The body stays upright whatever turns it.
  z.root->transform().SetRotation(Quaternion::Euler(20, 70, 5));
  rig.Frame();
  EXPECT_EQ(z.root->transform().rotation(), Quaternion::identity());
  rig.Frames(60);
  EXPECT_TRUE(z.in(*z.machine->DeadState));
  EXPECT_EQ(dead.CountOf(z.machine), 1u);
}

TEST(EnemyHitReaction, TwoBulletsInTheKillingFrameAnnounceOneDeath) {
  ZombieRig rig;
  Zombie& z = rig.AddZombie({.health = 3});
  rig.Start();
  EventRecorder dead(Events::onEnemyIsDead);
  Strike(z, Blow::Gun);
  Strike(z, Blow::Gun);
  rig.Frames(10);
  EXPECT_FLOAT_EQ(z.health->health, -1);
  EXPECT_EQ(dead.CountOf(z.machine), 1u);
}

// A crowd killed in one frame (one of them hit twice) announces one death per zombie and shows
// every zombie's bill, and nothing more in the frames after.
TEST(EnemyHitReaction, ACrowdKilledInOneFrameAnnouncesEachDeathOnceAndShowsEveryBill) {
  ZombieRig rig;
  std::vector<Zombie*> crowd;
  for (int i = 0; i < 12; ++i)
    crowd.push_back(&rig.AddZombie({.position = Vector3(static_cast<float>(i % 4) * 2, 0, static_cast<float>(i / 4) * 2),
                                    .health = 3}));
  rig.Start();
  EventRecorder dead(Events::onEnemyIsDead);
  for (Zombie* z : crowd) Strike(*z, Blow::Gun);
  Strike(*crowd[5], Blow::Gun);
  rig.Frame();
  rig.Frames(60);
  for (size_t i = 0; i < crowd.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(crowd[i]->in(*crowd[i]->machine->DeadState));
    EXPECT_EQ(dead.CountOf(crowd[i]->machine), 1u);
    EXPECT_TRUE(crowd[i]->bill->activeSelf());
  }
  EXPECT_EQ(dead.payloads.size(), crowd.size());
}

// A bullet and a blow together, or one cutting into the other's reaction, take the weapon's
// damage once per reaction and end in one death (one money throw) however they meet.
TEST(EnemyHitReaction, ABulletAndABlowTogetherOrMidReactionKillOnce) {
  struct Case {
    const char* name;
    float health;
    Blow first, second;
    int framesBetween;  // 0: both reach the zombie before its next update
    float healthLeft;
  };
  for (const Case& c : {Case{"bullet then blow in one frame", 4, Blow::Gun, Blow::Melee, 0, 0},
                        Case{"blow then bullet in one frame", 4, Blow::Melee, Blow::Gun, 0, 0},
                        Case{"blow during the gun reaction", 8, Blow::Gun, Blow::Melee, 3, 0},
                        Case{"bullet during the knock-back", 8, Blow::Melee, Blow::Gun, 3, 0}}) {
    SCOPED_TRACE(c.name);
    ZombieRig rig;
    Zombie& z = rig.AddZombie({.health = c.health});
    z.root->SetTag("Zombie");  // as in the content: the body volume on the root is a zombie's too
    rig.Start();
    EventRecorder dead(Events::onEnemyIsDead);
    Strike(z, c.first);
    rig.Frames(c.framesBetween);
    ASSERT_FALSE(z.in(*z.machine->DeadState));
    Strike(z, c.second);
    rig.Frame();
    EXPECT_TRUE(z.in(*z.machine->DeadState));
    EXPECT_FLOAT_EQ(z.health->health, c.healthLeft);
    // The body is out of reach at once: a blow or bullet later in the killing frame finds it no more.
    for (const Collider* hit : Physics::OverlapSphere(z.position(), 3))
      EXPECT_FALSE(hit->CompareTag("Zombie")) << hit->gameObject().name;
    rig.Frames(30);
    EXPECT_TRUE(z.in(*z.machine->DeadState));
    EXPECT_EQ(dead.CountOf(z.machine), 1u);
  }
}

TEST(EnemyHealthSystem, TheBarShowsFourSecondsFromTheEarliestRunningHit) {
  ZombieRig rig;
  Zombie& z = rig.AddZombie({.health = 100});
  rig.Start();
  EXPECT_FALSE(z.canvas->activeSelf());
  EXPECT_FLOAT_EQ(z.slider->maxValue(), 100);
  auto hit = [&] { z.health->DecreaseHealth(z.machine, nullptr); };
  auto shown = [&] { return z.canvas->activeSelf() && z.health->healthUIBeingShown; };
  auto hidden = [&] { return !z.canvas->activeSelf() && !z.health->healthUIBeingShown; };

  hit();  // 0 s
  EXPECT_TRUE(shown());
  rig.Frames(180);
  hit();  // 3 s
  rig.Frames(55);
  EXPECT_TRUE(shown()) << "3.92 s";
  rig.Frames(6);
  EXPECT_TRUE(hidden()) << "4.02 s";
  rig.Frames(180);
  EXPECT_TRUE(hidden()) << "7.02 s: the 3 s routine ended without showing the bar again";
  hit();
  EXPECT_TRUE(shown());
  EXPECT_FLOAT_EQ(z.health->health, 88);
  EXPECT_FLOAT_EQ(z.slider->value(), 88);
}

TEST(EnemyHealthSystem, ReadsTheDamageOfTheWeaponInHandAtTheMomentOfTheHit) {
  ZombieRig rig;
  Zombie& z = rig.AddZombie({.health = 10});
  rig.Start();
  rig.weapon->damageOutput = 2.5f;
  z.health->DecreaseHealth(z.machine, nullptr);
  EXPECT_FLOAT_EQ(z.health->health, 7.5f);
  // Another zombie's hit is ignored.
  z.health->DecreaseHealth(nullptr, nullptr);
  EXPECT_FLOAT_EQ(z.health->health, 7.5f);
}

TEST(EnemyMaterialActions, AReactionFlashesWhiteAndTheOriginalComesBack) {
  ZombieRig rig;
  Zombie& z = rig.AddZombie({.health = 100});
  rig.Start();
  EXPECT_EQ(z.looks->originalMaterial(), kGreen);
  for (Blow blow : {Blow::Gun, Blow::Melee}) {
    Strike(z, blow);
    rig.Frame();
    EXPECT_EQ(z.renderer->material(), kWhite);
    rig.Frames(30);
    EXPECT_EQ(z.renderer->material(), kGreen);
  }
  // Another zombie's hits leave this one alone.
  Events::onGunHitEnemy.Raise(nullptr);
  EXPECT_EQ(z.renderer->material(), kGreen);
}

TEST(EnemyStateMachine, EachZombieGetsOneOfTheAnimationVariants) {
  ZombieRig rig;
  for (int i = 0; i < 16; ++i) rig.AddZombie({.position = {static_cast<float>(i) - 8, 0, 0}});
  rig.Start();
  int limp = 0;
  for (auto& z : rig.zombies) {
    const auto& controller = z->animator->runtimeAnimatorController();
    ASSERT_TRUE(controller == z->machine->overriders[0] || controller == z->machine->overriders[1]);
    limp += controller == z->machine->overriders[1] ? 1 : 0;
  }
  EXPECT_GT(limp, 0);
  EXPECT_LT(limp, 16);
}

TEST(EnemyStateMachine, FindsItsPartsAndStartsInPatrol) {
  ZombieRig rig;
  Zombie& z = rig.AddZombie();
  rig.Start();
  const EnemyStateMachine& m = *z.machine;
  EXPECT_EQ(m.sender(), static_cast<IEnemyComponentSender*>(z.root->GetComponent<EnemyComponents>()));
  EXPECT_EQ(m.sender()->GetPlayer(), &rig.player->transform());
  EXPECT_EQ(m.sender()->GetTransform(), &z.root->transform());
  EXPECT_EQ(m.healthSystem.Get(), z.health);
  EXPECT_EQ(m.phaseOfEnemy.Get(), rig.phase);
  EXPECT_EQ(m.physicsCollider.Get(), z.physicsCollider);
  EXPECT_EQ(m._playerInteractions.Get(), rig.interactions);
  EXPECT_EQ(m.animator.Get(), z.animator);
  ASSERT_TRUE(m._moneyController);
  EXPECT_STREQ(m.currentStateName(), "EnemyPatrolState");
  EXPECT_EQ(z.looks->_meshRenderer.Get(), z.renderer);
}

}  // namespace
}  // namespace evac::test
