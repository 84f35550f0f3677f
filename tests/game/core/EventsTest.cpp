#include "game/core/Events.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/assets/ProjectSettings.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/World.h"
#include "game/GameTypes.h"
#include "game/core/ProjectTags.h"

namespace evac {
namespace {

struct Counter {
  int calls = 0;
  void On() { ++calls; }
};

// The bus needs a World and nothing from a build.
World::Config Bare() { return World::Config{.buildFile = ""}; }

TEST(Events, RaiseWithoutSubscribersDoesNothing) {
  World world(Bare());
  EXPECT_FALSE(Events::onCageUnlocked.HasSubscribers());
  Events::onCageUnlocked.Raise();
  EXPECT_FALSE(Events::onCageUnlocked.HasSubscribers());
}

TEST(Events, DoubleSubscribeRunsTwiceAndUnsubscribeRemovesOneCopy) {
  World world(Bare());
  Counter a, stranger;
  Events::onPlayerUpgraded.Subscribe(&a, &Counter::On);
  Events::onPlayerUpgraded.Subscribe(&a, &Counter::On);
  Events::onPlayerUpgraded.Raise();
  EXPECT_EQ(a.calls, 2);

  // Someone who never subscribed leaves the list as it is.
  Events::onPlayerUpgraded.Unsubscribe(&stranger, &Counter::On);
  EXPECT_EQ(Events::onPlayerUpgraded.subscriberCount(), 2u);

  Events::onPlayerUpgraded.Unsubscribe(&a, &Counter::On);
  Events::onPlayerUpgraded.Raise();
  EXPECT_EQ(a.calls, 3);
  Events::onPlayerUpgraded.Unsubscribe(&a, &Counter::On);
  EXPECT_FALSE(Events::onPlayerUpgraded.HasSubscribers());
}

TEST(Events, EachWorldHasItsOwnHandlers) {
  Counter early, inner;
  {
    World first(Bare());
    Events::onCageUnlocked.Subscribe(&early, &Counter::On);
    {
      World second(Bare());  // current while it lives
      EXPECT_FALSE(Events::onCageUnlocked.HasSubscribers());
      Events::onCageUnlocked.Subscribe(&inner, &Counter::On);
      Events::onCageUnlocked.Raise();
    }
    Events::onCageUnlocked.Raise();
    EXPECT_EQ(early.calls, 1);
    EXPECT_EQ(inner.calls, 1);
  }
  // A handler left subscribed when its World ended is gone with it: a new run starts empty.
  World later(Bare());
  EXPECT_FALSE(Events::onCageUnlocked.HasSubscribers());
  Events::onCageUnlocked.Raise();
  EXPECT_EQ(early.calls, 1);
}

// Two stand-ins for zombies, each with its own machine; the per-enemy handler filters by payload,
// the detector-style handler takes every payload.
struct FakeEnemy {
  EnemyStateMachine* self;
  int hits = 0;
  int blinks = 0;
  void DecreaseHealth(EnemyStateMachine* enemy, DroneStateMachine*) {
    if (enemy == self) ++hits;
  }
  void CharacterHitEnemy(EnemyStateMachine* enemy) {
    if (enemy == self) ++blinks;
  }
};
struct FakeDetector {
  int removed = 0;
  void OnZombieKilled(EnemyStateMachine*) { ++removed; }
};

TEST(Events, EnemyEventsAreBroadcastAndFilteredPerEnemy) {
  World world(Bare());
  // Distinct addresses are all the bus needs: it never looks through the pointer.
  int tokenA = 0, tokenB = 0;
  FakeEnemy a{reinterpret_cast<EnemyStateMachine*>(&tokenA)};
  FakeEnemy b{reinterpret_cast<EnemyStateMachine*>(&tokenB)};
  FakeDetector detector;
  for (FakeEnemy* e : {&a, &b}) {
    Events::onZombieGotHit.Subscribe(e, &FakeEnemy::DecreaseHealth);
    Events::onSwordHitEnemy.Subscribe(e, &FakeEnemy::CharacterHitEnemy);
  }
  Events::onEnemyIsDead.Subscribe(&detector, &FakeDetector::OnZombieKilled);

  Events::onZombieGotHit.Raise(a.self, nullptr);  // the character's hits carry no drone
  Events::onSwordHitEnemy.Raise(a.self);
  Events::onSwordHitEnemy.Raise(a.self);
  Events::onEnemyIsDead.Raise(b.self);
  Events::onEnemyIsDead.Raise(nullptr);

  EXPECT_EQ(a.hits, 1);
  EXPECT_EQ(a.blinks, 2);
  EXPECT_EQ(b.hits, 0);
  EXPECT_EQ(b.blinks, 0);
  EXPECT_EQ(detector.removed, 2);
}

// Follows the discipline: subscribed while enabled.
struct CoreTestLevelListener : Behaviour {
  static inline int heard = 0;
  void OnEnable() override { Events::LevelStartedEvent.Subscribe(this, &CoreTestLevelListener::OnLevelStarted); }
  void OnDisable() override { Events::LevelStartedEvent.Unsubscribe(this, &CoreTestLevelListener::OnLevelStarted); }
  void OnLevelStarted() { ++heard; }
};

TEST(Events, ComponentsOfAnUnloadedLevelAreNotCalled) {
  RegisterGameTypes();
  if (!TypeRegistry::Instance().Find("CoreTestLevelListener"))
    RegisterComponent<CoreTestLevelListener, Behaviour>("CoreTestLevelListener");
  World world(World::Config{.buildFile = "tests/assets/game/core/build.json"});
  CoreTestLevelListener::heard = 0;

  world.LoadScene(0);
  world.RunFrame(1.0 / 60);
  ASSERT_TRUE(Events::LevelStartedEvent.HasSubscribers());
  Events::LevelStartedEvent.Raise();
  EXPECT_EQ(CoreTestLevelListener::heard, 1);

  world.LoadScene(1);
  world.RunFrame(1.0 / 60);
  EXPECT_FALSE(Events::LevelStartedEvent.HasSubscribers());
  Events::LevelStartedEvent.Raise();
  EXPECT_EQ(CoreTestLevelListener::heard, 1);
}

TEST(ProjectTags, EveryObjectTagIsDeclaredInTheProject) {
  World world(World::Config{.buildFile = ""});
  for (const char* tag : Tags::kAll) EXPECT_TRUE(world.project().HasTag(tag)) << tag;
}

}  // namespace
}  // namespace evac
