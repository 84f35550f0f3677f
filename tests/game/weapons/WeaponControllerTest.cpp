#include "game/weapons/WeaponController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/particles/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/GameTypes.h"
#include "game/core/Events.h"
#include "game/core/PoolSystem.h"
#include "game/economy/UpgradeSystem.h"
#include "game/enemies/EnemyHealthSystem.h"
#include "game/enemies/EnemyStateMachine.h"
#include "game/enemies/GetShotState.h"
#include "game/player/PlayerStateMachine.h"
#include "game/weapons/BulletController.h"

namespace evac {
namespace {

// 64 frames a second: a second is exactly 64 frames and a bullet flies exactly 50/64 m a frame.
constexpr double kDt = 1.0 / 64;

// The range: the character at the origin facing +z with its gun hand 1 m up; two zombies
// straight ahead (the near one's face 11.4 m out, the far one 1.5 m behind it); a wall 10 m
// to the right; a pool of 8 bullets.
class RangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGameTypes();
    world = std::make_unique<World>(World::Config{.buildFile = "tests/assets/weapons/range_build.json"});
    world->LoadScene(0);
    Frames(1);
    GameObject& playerObject = *GameObject::FindWithTag("Player");
    player = &playerObject.transform();
    machine = playerObject.GetComponent<PlayerStateMachine>();
    bullets = &PoolSystem::instance->poolDictionary.at("Bullet");
  }

  WeaponController& Equip(const char* templatePath) {
    machine->ChangeObject(world->assets().LoadTemplate(templatePath));
    return *machine->currentEquippedObject;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->RunFrame(kDt);
  }
  // The bullet handed out last (the pool moves it to the back of its queue).
  GameObject& LastBullet() const { return *bullets->back(); }
  BulletController& Controller(GameObject& bullet) const { return *bullet.GetComponent<BulletController>(); }
  EnemyStateMachine& Zombie(const char* name) const { return *GameObject::Find(name)->GetComponent<EnemyStateMachine>(); }
  static bool Shot(const EnemyStateMachine& zombie) { return zombie.CurrentState == zombie.GetShotState.get(); }

  std::unique_ptr<World> world;
  Transform* player = nullptr;
  PlayerStateMachine* machine = nullptr;
  std::deque<Ref<GameObject>>* bullets = nullptr;
};

void ExpectSameDirection(Vector3 a, Vector3 b) {
  EXPECT_NEAR(Vector3::Dot(a.normalized(), b.normalized()), 1.0f, 1e-5f) << a << " vs " << b;
}

TEST_F(RangeTest, BulletIntoEmptySpaceFliesFiftyMetresThroughAWallAndIsGoneAfterOneSecond) {
  WeaponController& gun = Equip("tests/assets/weapons/gun_pistol.json");
  player->SetRotation(Quaternion::Euler(0, 90, 0));  // towards the wall, away from the zombies
  gun.fireAction.Invoke(player->rotation());
  GameObject& bullet = LastBullet();
  const Vector3 start = bullet.transform().position();
  EXPECT_EQ(start, gun.bulletSpawningPoint->position());
  EXPECT_EQ(bullet.transform().parent(), nullptr);
  ExpectSameDirection(bullet.transform().forward(), Vector3::right());
  EXPECT_EQ(gun.muzzleFlashPlays, 1);

  Frames(63);
  EXPECT_TRUE(bullet.activeSelf());
  EXPECT_TRUE(Controller(bullet).movementEnabled);  // the wall did not stop it
  Frames(1);
  EXPECT_FALSE(bullet.activeSelf());
  EXPECT_NEAR((bullet.transform().position() - start).magnitude(), 50.0f, 1e-3f);
}

TEST_F(RangeTest, FirstZombieStopsTheBulletWhichStillGoesOneSecondAfterItsLaunch) {
  WeaponController& gun = Equip("tests/assets/weapons/gun_pistol.json");
  gun.fireAction.Invoke(player->rotation());
  GameObject& bullet = LastBullet();
  BulletController& controller = Controller(bullet);
  EnemyStateMachine& near = Zombie("ZombieNear");
  EnemyStateMachine& far = Zombie("ZombieFar");

  int hitFrame = 0;
  while (controller.movementEnabled && hitFrame < 32) {
    Frames(1);
    ++hitFrame;
  }
  // About 10 m of flight, give or take a physics step.
  EXPECT_GE(hitFrame, 11);
  EXPECT_LE(hitFrame, 15);
  EXPECT_TRUE(Shot(near));
  EXPECT_EQ(controller.enemyStateMachine.Get(), &near);
  EXPECT_TRUE(near.balls->isPlaying());
  EXPECT_FALSE(controller.boxCollider->enabled());
  EXPECT_FALSE(controller.mainObject->activeSelf());
  EXPECT_TRUE(controller.onDestroyVfx->gameObject().activeSelf());
  EXPECT_TRUE(controller.onDestroyVfx->isPlaying());
  EXPECT_FALSE(controller.bulletTrailVfx->isPlaying());

  const Vector3 stoppedAt = bullet.transform().position();
  Frames(63 - hitFrame);
  EXPECT_TRUE(bullet.activeSelf());
  EXPECT_EQ(bullet.transform().position(), stoppedAt);
  EXPECT_FALSE(Shot(far));
  Frames(1);  // one second after the launch, not after the hit
  EXPECT_FALSE(bullet.activeSelf());
  EXPECT_FALSE(Shot(far));

  // Its next launch flies again, without the old impact.
  for (size_t i = 1; i < bullets->size(); ++i) PoolSystem::instance->SpawnFromPool("Bullet", nullptr)->SetActive(false);
  player->SetRotation(Quaternion::Euler(0, 90, 0));
  gun.fireAction.Invoke(player->rotation());
  ASSERT_EQ(&LastBullet(), &bullet);
  EXPECT_TRUE(controller.movementEnabled);
  EXPECT_TRUE(controller.boxCollider->enabled());
  EXPECT_TRUE(controller.mainObject->activeSelf());
  EXPECT_FALSE(controller.onDestroyVfx->gameObject().activeSelf());
}

TEST_F(RangeTest, ShotZombieLosesTheEquippedGunsDamageOnce) {
  // A complete zombie, 20 m to the character's left.
  GameObject* zombie = world->Instantiate(world->assets().LoadTemplate("templates/zombie.json"),
                                          Vector3(-20, 0, 0), Quaternion::identity());
  EnemyHealthSystem& health = *zombie->GetComponent<EnemyHealthSystem>();
  Frames(1);
  const float before = health.health;
  WeaponController& gun = Equip("tests/assets/weapons/gun_pistol.json");
  Frames(1);
  gun.damageOutput = 3;
  player->SetRotation(Quaternion::Euler(0, -90, 0));
  gun.fireAction.Invoke(player->rotation());
  Frames(40);
  EXPECT_EQ(Controller(LastBullet()).enemyStateMachine.Get(), zombie->GetComponent<EnemyStateMachine>());
  EXPECT_FLOAT_EQ(health.health, before - 3);
}

TEST_F(RangeTest, BulletTouchingTwoZombiesInOnePhysicsStepHitsOnlyOne) {
  // Fired from between the two, the 1.2 m bullet overlaps both bodies at its first step.
  player->SetPosition({0, 0, 12.65f - 0.8f});
  Equip("tests/assets/weapons/gun_pistol.json").fireAction.Invoke(player->rotation());
  Frames(4);
  EXPECT_FALSE(Controller(LastBullet()).movementEnabled);
  EXPECT_NE(Shot(Zombie("ZombieNear")), Shot(Zombie("ZombieFar")));
}

TEST_F(RangeTest, ShotgunSendsSixPelletsIntoItsBoxAndFlashesBeforeAndWithEachPellet) {
  WeaponController& gun = Equip("tests/assets/weapons/gun_shotgun.json");
  gun.fireAction.Invoke(player->rotation());
  EXPECT_EQ(gun.muzzleFlashPlays, 7);

  const Bounds area = gun.shotgunArea->bounds();
  const Vector3 muzzle = gun.bulletSpawningPoint->position();
  std::vector<Vector3> directions;
  for (size_t i = 0; i < bullets->size(); ++i) {
    GameObject& bullet = *(*bullets)[i];
    if (i < 2) {  // the two copies not handed out
      EXPECT_FALSE(bullet.activeSelf());
      continue;
    }
    EXPECT_TRUE(bullet.activeSelf());
    EXPECT_EQ(bullet.transform().position(), muzzle);
    // Along its forward, the pellet crosses the box's middle plane inside the box.
    const Vector3 forward = bullet.transform().forward();
    const float along = (area.center.z - muzzle.z) / forward.z;
    const Vector3 crossing = muzzle + forward * along;
    EXPECT_TRUE(area.Contains(Vector3(crossing.x, crossing.y, area.center.z))) << crossing;
    directions.push_back(forward);
  }
  ASSERT_EQ(directions.size(), 6u);
  EXPECT_NE(directions[0], directions[1]);  // each pellet draws its own point
}

TEST_F(RangeTest, BurstFiresThreeBulletsEightyMillisecondsApartAlongTheCharactersAimOfTheMoment) {
  WeaponController& gun = Equip("tests/assets/weapons/gun_burst.json");
  Frames(1);
  Transform& hand = *machine->objectField;
  gun.fireAction.Invoke(player->rotation());
  std::vector<int> shotFrames{0};
  std::vector<Vector3> aims{player->forward()};
  ExpectSameDirection(LastBullet().transform().forward(), player->forward());

  GameObject* last = &LastBullet();
  for (int frame = 1; frame <= 40; ++frame) {
    // The character turns, and its hand sways under it; the aim follows the character only.
    player->SetRotation(Quaternion::Euler(0, 10.0f * static_cast<float>(frame), 0));
    hand.SetLocalRotation(Quaternion::Euler(0, -7.0f * static_cast<float>(frame), 0));
    Frames(1);
    if (&LastBullet() == last) continue;
    last = &LastBullet();
    shotFrames.push_back(frame);
    aims.push_back(player->forward());
    ExpectSameDirection(last->transform().forward(), player->forward());
  }
  // 0.08 s is 5.12 frames: each later bullet leaves on the 6th frame after the one before.
  EXPECT_EQ(shotFrames, (std::vector<int>{0, 6, 12}));
  EXPECT_EQ(gun.pendingBurstBullets(), 0);
  EXPECT_EQ(gun.muzzleFlashPlays, 3);
}

TEST_F(RangeTest, CharacterAndDroneGunsFollowOnlyTheirOwnUpgrades) {
  UpgradeSystem& shop = *world->CreateGameObject("Upgrades")->AddComponent<UpgradeSystem>();
  Frames(1);  // the shop's start has run over an empty list
  for (auto [key, level] : {std::pair{"Pistol_Damage", 3}, {"Pistol_Fire_Rate", 2}, {"Pistol_Range", 1}, {"Drone_Damage", 2}, {"Drone_Fire_Rate", 3}}) {
    UpgradeElement element;
    element.tag = key;
    element.value = level;
    shop.elements.push_back(element);
  }
  WeaponController& pistol = Equip("tests/assets/weapons/gun_pistol.json");
  WeaponController& drone =
      *world->Instantiate(world->assets().LoadTemplate("tests/assets/weapons/gun_drone.json"))->GetComponent<WeaponController>();
  const float droneRate = drone.fireRate, droneDamage = drone.damageOutput;
  Frames(1);

  // The character's gun computes its values in its first frame; the drone's waits for its event.
  EXPECT_FLOAT_EQ(pistol.damageOutput, 2 + 1.5f * 2);
  EXPECT_FLOAT_EQ(pistol.fireRate, 0.5f - 0.1f * 1);
  EXPECT_FLOAT_EQ(drone.fireRate, droneRate);
  EXPECT_FLOAT_EQ(drone.damageOutput, droneDamage);

  shop.elements[0].value = 1;
  Events::onDroneUpgraded.Raise();
  EXPECT_FLOAT_EQ(drone.fireRate, 0.8f - 0.2f * 2);
  EXPECT_FLOAT_EQ(drone.damageOutput, 1 + 0.5f * 1);
  EXPECT_FLOAT_EQ(pistol.damageOutput, 2 + 1.5f * 2);  // not recomputed by a drone purchase

  shop.elements[4].value = 1;
  Events::onWeaponsUpgraded.Raise();
  EXPECT_FLOAT_EQ(pistol.damageOutput, 2);  // recomputed from base, not accumulated
  EXPECT_FLOAT_EQ(drone.fireRate, 0.8f - 0.2f * 2);  // a gun purchase leaves the drone alone
}

}  // namespace
}  // namespace evac
