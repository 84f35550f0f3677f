/*
 * Puts a booted character arena through weapon changes, upgrade events and the melee cone signal,
 * then reads the outcome from public fields and the current state's name. A test builds its own
 * PlayerWorld, whose constructor has already run three frames, so the checks start on a settled
 * character. Most effects are read straight after the call or event that causes them. A frame is
 * run first where an object has to be destroyed, since the engine removes it only as the frame
 * runs.
 */
#include "game/player/PlayerStateMachine.h"

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/prefs/Prefs.h"
#include "game/core/Events.h"
#include "game/economy/UpgradeSystem.h"
#include "game/player/PlayerMeleeState.h"
#include "game/player/PlayerShootingState.h"
#include "game/weapons/WeaponController.h"
#include "tests/game/player/PlayerTestWorld.h"

namespace evac {
namespace {

using test::Arena;
using test::PlayerWorld;

TEST(PlayerStateMachine, ChangeObjectPlacesTheCopyAndAnyNewGunReturnsToTheGunRun) {
  PlayerWorld game(Arena::Gun);
  PlayerStateMachine& machine = game.machine();
  ParticleSystem& vfx = *machine.objChangedVfx;
  Transform& holder = *machine.objectField;
  // Both melee markers are switched on by hand, so the checks below see ChangeObject clear them
  // and not merely find a default.
  machine.isSwordActive = true;
  machine.coni->SetActive(true);

  machine.ChangeObject(game.world->assets().LoadTemplate("tests/assets/player/gun.json"));
  ASSERT_EQ(holder.childCount(), 1u);
  Transform& copy = *holder.GetChild(0);
  EXPECT_EQ(machine.currentEquippedObject.Get(), copy.gameObject().GetComponent<WeaponController>());
  EXPECT_EQ(copy.localPosition(), Vector3(0.1f, 0.2f, 0.3f));
  EXPECT_EQ(copy.localRotation(), Quaternion::Euler(0, 90, 0));
  EXPECT_EQ(copy.localScale(), Vector3(2, 2, 2));
  EXPECT_TRUE(vfx.isPlaying());
  EXPECT_EQ(game.state(), "RunWithGunState");
  EXPECT_FALSE(machine.isSwordActive);
  EXPECT_FALSE(machine.coni->activeSelf());
  EXPECT_EQ(machine._animator->runtimeAnimatorController().path(), "tests/assets/player/character_gun_anim.json");

  // Firing, then a second gun: the first copy goes at the end of the frame.
  machine.SwitchState(*machine.ShootingState);
  // The effect is silenced first, so playing again can only come from the second ChangeObject.
  vfx.Stop();
  vfx.Clear();
  machine.ChangeObject(game.world->assets().LoadTemplate("tests/assets/player/gun2.json"));
  EXPECT_TRUE(vfx.isPlaying());
  EXPECT_EQ(game.state(), "RunWithGunState");
  game.Run();
  ASSERT_EQ(holder.childCount(), 1u);
  EXPECT_EQ(holder.GetChild(0)->gameObject().name, "TestGun2");
  EXPECT_EQ(machine.currentEquippedObject->damageOutput, 3);
}

TEST(PlayerStateMachine, ALevelWeaponOverridesAMeleeCharacterBeforeTheFirstFrame) {
  PlayerWorld game(Arena::LevelWeapon);
  PlayerStateMachine& machine = game.machine();
  EXPECT_FALSE(machine.isSwordActive);
  EXPECT_EQ(game.state(), "RunWithGunState");
  ASSERT_TRUE(machine.currentEquippedObject);
  EXPECT_EQ(machine.currentEquippedObject->transform().parent(), machine.objectField.Get());
}

TEST(PlayerStateMachine, SpeedAndRangeAreRecomputedFromTheBaseForTheEquippedGunsKey) {
  PlayerWorld game(Arena::Gun);
  PlayerStateMachine& machine = game.machine();
  machine.ChangeObject(game.world->assets().LoadTemplate("tests/assets/player/gun.json"));
  UpgradeSystem& shop = *game.world->CreateGameObject("Shop")->AddComponent<UpgradeSystem>();
  shop.SetEnabled(false);  // a shop with no buttons: only its lookup is wanted
  for (const char* key : {"Player_Speed", "Player_Health", "Pistol_Damage", "Pistol_Fire_Rate", "Pistol_Range",
                          "Uzi_Damage", "Uzi_Fire_Rate", "Uzi_Range"})
    shop.elements.push_back(UpgradeElement{.tag = key});
  // The lookup result is dereferenced unchecked, so the key must be one of those pushed above.
  auto level = [&](const char* key, int value) { shop.GetUpgradeValue(key)->value = value; };

  // With the levels untouched, the upgrade must leave the base speed exactly as it was.
  Events::onPlayerUpgraded.Raise();
  EXPECT_EQ(machine.playerSpeed, machine.basePlayerSpeed);
  level("Player_Speed", 3);
  Events::onPlayerUpgraded.Raise();
  Events::onPlayerUpgraded.Raise();
  // Level 3 adds two steps of 0.25 to 1.5, giving 2.0. The event was raised twice on purpose:
  // adding to the current speed instead of the base would give 2.5.
  EXPECT_FLOAT_EQ(machine.playerSpeed, 1.5f + 2 * 0.25f);

  level("Pistol_Range", 3);
  level("Uzi_Range", 2);
  Events::onWeaponsUpgraded.Raise();
  // The pistol's level 3 gives 6 + 2 = 8, while the Uzi's level 2 would give 7, so the result
  // shows which key was read.
  EXPECT_FLOAT_EQ(machine.attackRadius, 6 + 2 * 1);
  machine.ChangeObject(game.world->assets().LoadTemplate("tests/assets/player/gun2.json"));
  game.Run();
  Events::onWeaponsUpgraded.Raise();
  // The levels are unchanged, but the second gun reads the Uzi key: one step over the base gives
  // 7, with nothing left of the pistol's 8.
  EXPECT_FLOAT_EQ(machine.attackRadius, 6 + 1);
}

TEST(PlayerStateMachine, TheConeSignalInTheMeleeStateDoesNotEnterItAgain) {
  PlayerWorld game(Arena::Melee);  // a zombie stands in the cone from the start
  PlayerStateMachine& machine = game.machine();
  ASSERT_EQ(game.state(), "MeleeState");
  // Entering the melee state subscribes its blow handler, so a second entry would show up as a
  // count of 2.
  EXPECT_EQ(Events::onSwordSwang.subscriberCount(), 1u);
  const float height = machine.MeleeState->b;
  Transform& t = game.player().transform();
  t.SetPosition({t.position().x, height + 0.5f, t.position().z});
  Events::onConiDetectedEnemyNearby.Raise();
  EXPECT_EQ(Events::onSwordSwang.subscriberCount(), 1u);
  EXPECT_EQ(machine.MeleeState->b, height);

  // The character goes mid-fight: its blow handler is tied to it and is not called again.
  game.world->Destroy(&game.player());
  // The destruction needs this frame to take effect; raising the event earlier would still find
  // the character there.
  game.Run();
  Events::onSwordSwang.Raise();
  EXPECT_EQ(game.world->FindObjectOfType<PlayerStateMachine>(), nullptr);
}

}  // namespace
}  // namespace evac
