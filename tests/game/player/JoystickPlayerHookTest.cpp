#include "game/player/JoystickPlayerHook.h"

#include <gtest/gtest.h>

#include "engine/input/Joystick.h"
#include "game/core/UIManager.h"
#include "game/player/PlayerMovementValues.h"
#include "tests/game/player/PlayerTestWorld.h"

namespace evac {
namespace {

using test::Arena;
using test::PlayerWorld;

TEST(JoystickPlayerHook, APersistentJoystickDrivesTheCharacterOfEachLoadedLevel) {
  PlayerWorld game(Arena::NoJoystick);
  GameObject& stickObject = *game.world->CreateGameObject("Stick");
  Joystick& stick = *stickObject.AddComponent<Joystick>();
  game.world->DontDestroyOnLoad(stickObject);

  for (int load = 0; load < 2; ++load) {
    UIManager::Instance->RestartLevel();
    game.Run(2);
    PlayerMovementValues& values = game.OnPlayer<PlayerMovementValues>();
    EXPECT_FALSE(values.isMoving);
    stick.SetHeld({0, 1});
    EXPECT_TRUE(values.isMoving);
    stick.Release();
    EXPECT_FALSE(values.isMoving);
    // The previous level's hook let go when its level went.
    EXPECT_EQ(stick.onPointerDown.subscriberCount(), 1u);
  }

  // A finger held through the load: the new character starts running with it.
  stick.SetHeld({1, 0});
  UIManager::Instance->RestartLevel();
  game.Run(2);
  EXPECT_TRUE(game.OnPlayer<PlayerMovementValues>().isMoving);
  stick.Release();
  EXPECT_FALSE(game.OnPlayer<PlayerMovementValues>().isMoving);
}

}  // namespace
}  // namespace evac
