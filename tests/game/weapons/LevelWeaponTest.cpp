/*
 * Loads levels that hand the character a gun and follows the weapon panel as it opens, stays shut
 * or closes. Time passes only through frames run by Play and Seconds, so the panel's scale can be
 * sampled midway and after its end.
 */
#include "game/weapons/LevelWeapon.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "game/GameTypes.h"
#include "game/core/UIManager.h"
#include "game/player/PlayerStateMachine.h"
#include "game/weapons/LevelWeaponDetector.h"
#include "game/weapons/WeaponController.h"

namespace evac {
namespace {

constexpr double kDt = 1.0 / 60;

// Level 0 and 1 hand the character the pistol, level 2 the shotgun; each has the weapon panel.
class LevelWeaponTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGameTypes();
    world = std::make_unique<World>(World::Config{.buildFile = "tests/assets/weapons/levels_build.json"});
    // The keeper must exist before the first level loads, as it holds the gun memory that decides
    // whether the panel opens.
    world->CreateGameObject("Keeper")->AddComponent<LevelWeaponDetector>();
  }
  LevelWeapon& Play(int index) {
    world->LoadScene(index);
    world->RunFrame(kDt);
    // Neither pointer is checked, so the level must contain a gun.
    return *GameObject::FindWithTag("LevelWeapon")->GetComponent<LevelWeapon>();
  }
  void Seconds(double s) {
    // Adding 0.5 rounds to the nearest frame: 0.25 s gives 15 frames, 0.07 s gives 4.
    for (int i = 0; i < static_cast<int>(s / kDt + 0.5); ++i) world->RunFrame(kDt);
  }
  static float PanelScale(const LevelWeapon& gun) { return gun.imageContainer->transform().localScale().x; }

  std::unique_ptr<World> world;
};

TEST_F(LevelWeaponTest, LevelHandsTheCharacterItsGunAndOpensThePanelOverHalfASecond) {
  LevelWeapon& gun = Play(0);
  const PlayerStateMachine& character = *GameObject::FindWithTag("Player")->GetComponent<PlayerStateMachine>();
  ASSERT_TRUE(character.currentEquippedObject);
  const WeaponController& held = *character.currentEquippedObject;
  EXPECT_EQ(held.transform().parent(), &*character.objectField);
  EXPECT_EQ(gun.upgradeValues, held.upgradeValues);
  EXPECT_EQ(gun.upgradeValues.at(0), "Pistol_Damage");

  EXPECT_TRUE(gun.imageContainer->activeSelf());
  EXPECT_EQ(gun.gunImage->sprite(), "gun");
  Seconds(0.25);
  // Sixteen frames in, counting the one in Play; the wide bounds ask only for a panel in
  // mid-growth.
  EXPECT_GT(PanelScale(gun), 0.2f);
  EXPECT_LT(PanelScale(gun), 0.95f);
  Seconds(0.3);
  EXPECT_FLOAT_EQ(PanelScale(gun), 1.0f);
}

TEST_F(LevelWeaponTest, SameGunAgainKeepsThePanelShut) {
  Play(0);
  // Without this save the keeper would have no previous gun to compare with.
  UIManager::SaveLevelWeapon();
  LevelWeapon& gun = Play(1);
  EXPECT_FALSE(gun.isUIEnabled);
  Seconds(1);
  EXPECT_TRUE(gun.imageContainer->activeSelf());
  // A shut panel is still active and hidden by its zero scale alone.
  EXPECT_FLOAT_EQ(PanelScale(gun), 0.0f);
}

TEST_F(LevelWeaponTest, ClosingThePanelShrinksItOverHalfASecondThenHidesIt) {
  LevelWeapon& gun = Play(0);
  // Lets the opening finish, so the shrinking starts from full size.
  Seconds(0.6);
  gun.CloseWeaponPanel();
  Seconds(0.25);
  EXPECT_TRUE(gun.imageContainer->activeSelf());
  EXPECT_GT(PanelScale(gun), 0.05f);
  EXPECT_LT(PanelScale(gun), 0.8f);
  Seconds(0.2);
  EXPECT_TRUE(gun.imageContainer->activeSelf());
  // Up to here 27 frames have passed since closing; these 4 make 31, just beyond the 30 of half a
  // second.
  Seconds(0.07);
  EXPECT_FALSE(gun.imageContainer->activeSelf());
  EXPECT_FLOAT_EQ(PanelScale(gun), 0.0f);
}

}  // namespace
}  // namespace evac
