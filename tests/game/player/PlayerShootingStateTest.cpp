#include "game/player/PlayerShootingState.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/haptics/Haptics.h"
#include "engine/time/Time.h"
#include "game/core/Events.h"
#include "game/economy/PlayerInteractions.h"
#include "game/player/EnemyDetector.h"
#include "game/weapons/WeaponController.h"
#include "tests/game/player/PlayerTestWorld.h"

namespace evac {
namespace {

using test::Arena;
using test::PlayerWorld;

// The character holding the test gun (fire rate 0.5 s) whose shots are only counted.
struct ArmedGame {
  PlayerWorld game{Arena::Gun};
  std::vector<int64_t> shots;
  ArmedGame() {
    PlayerStateMachine& machine = game.machine();
    machine.ChangeObject(game.world->assets().LoadTemplate("tests/assets/player/gun.json"));
    FireAction& fire = machine.currentEquippedObject->fireAction;
    fire.RemoveAllListeners();
    fire.AddListener([this](Quaternion) { shots.push_back(Time::frameCount()); });
  }
};

TEST(PlayerShootingState, FirstShotOnTheFirstUpdateThenEveryThirtyOrThirtyOneFrames) {
  ArmedGame armed;
  PlayerWorld& game = armed.game;
  game.SpawnZombie({0, 0, 4});
  int64_t entered = -1;
  for (int i = 0; i < 200; ++i) {
    game.Run();
    if (entered < 0 && game.state() == "ShootingState") entered = Time::frameCount();
  }
  ASSERT_GE(armed.shots.size(), 6u);
  EXPECT_EQ(armed.shots[0], entered + 1);
  for (size_t i = 1; i < armed.shots.size(); ++i) {
    const int64_t gap = armed.shots[i] - armed.shots[i - 1];
    EXPECT_TRUE(gap == 30 || gap == 31) << "gap " << gap << " before shot " << i;
  }
  EXPECT_EQ(Haptics::count(*game.world), static_cast<int>(armed.shots.size()));
  EXPECT_EQ(Haptics::lastMilliseconds(*game.world), PlayerShootingState::kShotVibrationMs);
}

TEST(PlayerShootingState, EqualDistancesKeepTheFirstFoundThenTheFirstChaser) {
  ArmedGame armed;
  PlayerWorld& game = armed.game;
  EnemyStateMachine& first = game.SpawnZombie({3, 0, 0});
  EnemyStateMachine& second = game.SpawnZombie({-3, 0, 0});
  // The first frame recruits them; only chasers are targets, so the run state aims in the next.
  game.Run(2);
  // The gun run state takes the first the query found ...
  EXPECT_EQ(game.machine().currentTarget.Get(), &first);
  EXPECT_EQ(game.state(), "ShootingState");
  // ... the firing state the first in the chaser list, which was filled from the query's end.
  ASSERT_EQ(game.OnPlayer<EnemyDetector>().chasingZombies.front().Get(), &second);
  game.Run();
  EXPECT_EQ(game.machine().currentTarget.Get(), &second);
}

TEST(PlayerShootingState, TheSafeAreaAndTheLastChasersDeathEndFiringInThatUpdate) {
  ArmedGame armed;
  PlayerWorld& game = armed.game;
  PlayerInteractions& zones = game.OnPlayer<PlayerInteractions>();
  EnemyStateMachine& zombie = game.SpawnZombie({0, 0, 4});
  game.Run(2);
  ASSERT_EQ(game.state(), "ShootingState");

  zones.isOnSafeArea = true;
  const size_t fired = armed.shots.size();
  game.Run();
  EXPECT_EQ(game.state(), "RunWithGunState");
  EXPECT_FALSE(game.machine().currentTarget);
  game.Run(30);
  EXPECT_EQ(game.state(), "RunWithGunState");  // never fires from the safe area
  EXPECT_EQ(armed.shots.size(), fired);

  zones.isOnSafeArea = false;
  game.Run(2);
  ASSERT_EQ(game.state(), "ShootingState");
  Events::onEnemyIsDead.Raise(&zombie);
  game.Run();
  EXPECT_EQ(game.state(), "RunWithGunState");
  EXPECT_FALSE(game.machine().currentTarget);
}

}  // namespace
}  // namespace evac
