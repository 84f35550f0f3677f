// The drone's fixed-step flight, its wing spin, and the damage its bullets deal.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweening.h"
#include "game/GameTypes.h"
#include "game/core/Events.h"
#include "game/core/PoolSystem.h"
#include "game/core/UIManager.h"
#include "game/economy/DronePurchasingSystem.h"
#include "game/economy/DroneStateMachine.h"
#include "game/economy/DroneStates.h"
#include "game/economy/DroneWingRotater.h"
#include "game/weapons/BulletController.h"
#include "tests/game/enemies/ZombieRig.h"

namespace evac {
namespace {

// tests/assets/companions/drone_level.json on its own: the character standing at the origin, the
// drone station at (6, 0, -4) with the drone resting on it, one zombie far up the field.
class DroneLevel {
 public:
  // The game types are registered before the world loads a scene that uses them, and a frame runs
  // after LoadScene before the drone is looked up.
  DroneLevel() {
    RegisterGameTypes();
    world = std::make_unique<World>(World::Config{.buildFile = "tests/assets/companions/unit_build.json"});
    world->LoadScene(0);
    world->RunFrame(1.0 / 60);
    drone = GameObject::Find("DroneStation/Drone")->GetComponent<DroneStateMachine>();
  }
  // Worked out anew on each call from the player's current position, so it stays right if the
  // player moves.
  Vector3 Goal() const { return drone->player->position() - drone->offset; }

  std::unique_ptr<World> world;
  // A plain pointer to a component in the world above, usable only while this level exists.
  DroneStateMachine* drone = nullptr;
};

// The same distances are expected at 30 and at 60 frames a second, so droneSpeed has to act as
// metres per frame and not be multiplied by the frame time.
TEST(DroneFollow, AStepOfHalfAMetreClosesATwoMetreGapInFourFramesAtAnyFrameRate) {
  for (double dt : {1.0 / 30, 1.0 / 60}) {
    SCOPED_TRACE(dt);
    DroneLevel level;
    DroneStateMachine& drone = *level.drone;
    // Entering the follow state directly avoids having to buy the drone first.
    drone.SwitchDroneState(*drone.DroneFollowState);
    drone.droneSpeed = 0.5f;
    drone.transform().SetPosition(level.Goal() + Vector3(2, 0, 0));
    for (int frame = 1; frame <= 3; ++frame) {
      level.world->RunFrame(dt);
      // The gap shrinks from 2 to 1.5, 1.0 and then 0.5.
      EXPECT_NEAR(Vector3::Distance(drone.transform().position(), level.Goal()), 2 - 0.5f * frame, 1e-5f);
    }
    // Placed at the goal (to the rounding of its station's transform), and it stays there.
    for (int frame = 4; frame <= 5; ++frame) {
      // Frame 4 uses up the last 0.5, and frame 5 shows that the drone does not step past the goal
      // or drift off.
      level.world->RunFrame(dt);
      EXPECT_LT(Vector3::Distance(drone.transform().position(), level.Goal()), 1e-5f);
    }
  }
}

// No state is switched here, so this covers the state the drone starts in. The position is
// compared exactly: even a tiny drift over the 30 frames fails.
TEST(DroneFollow, AnUnboughtDroneStaysWhereTheSceneLeftIt) {
  DroneLevel level;
  const Vector3 rest = level.drone->transform().position();
  for (int i = 0; i < 30; ++i) level.world->RunFrame(1.0 / 60);
  EXPECT_EQ(level.drone->currentStateName(), "DroneUnpurchasedState");
  EXPECT_EQ(level.drone->transform().position(), rest);
}

// Two frames hold at least one physics step, which moves the colliders to their objects.
void Settle(DroneLevel& level) {
  level.world->RunFrame(1.0 / 60);
  level.world->RunFrame(1.0 / 60);
}

TEST(DroneFollow, TheSearchKeepsTheLastZombieFoundAndNeverClearsItsTarget) {
  DroneLevel level;
  DroneStateMachine& drone = *level.drone;
  Transform& phase = GameObject::Find("Phases/Phase1")->transform();
  GameObject& first = *GameObject::Find("Phases/Phase1/Zombie");
  GameObject& second = *level.world->Instantiate(level.world->assets().LoadTemplate("templates/zombie.json"), &phase);
  // Read once and used for every placement, which works because the unbought drone does not move.
  const Vector3 at = drone.transform().position();
  // Offsets are relative to the drone. Settling has to come before the search, which would
  // otherwise query colliders still at their old places.
  auto place = [&](Vector3 firstAt, Vector3 secondAt) {
    first.transform().SetPosition(at + firstAt);
    second.transform().SetPosition(at + secondAt);
    Settle(level);
    drone.SearchTarget();
  };
  place({2, -0.4f, 0}, {-50, 0, 0});
  EXPECT_EQ(drone.currentTarget.Get(), first.GetComponent<EnemyStateMachine>());
  // Both in reach, the first nearer: the one made later comes later in the query and wins.
  place({2, -0.4f, 0}, {-3, -0.4f, 0});
  // The first zombie is about 2.04 away and the second about 3.03, so a search for the nearest
  // would fail here.
  EXPECT_EQ(drone.currentTarget.Get(), second.GetComponent<EnemyStateMachine>());
  place({50, 0, 0}, {-50, 0, 0});
  // Proves the query finds nobody at this point, so the target checked next is one that was kept
  // and not found again.
  ASSERT_EQ(Physics::OverlapSphereCount(at, drone.attackRadius, drone.enemyLayer), 0);
  EXPECT_EQ(drone.currentTarget.Get(), second.GetComponent<EnemyStateMachine>());
}

TEST(DroneWingRotater, TakingOffTwiceStartsEachRotorsSpinOnce) {
  DroneLevel level;
  std::vector<DroneWingRotater*> rotors;
  for (const auto& child : level.drone->transform().children())
    if (auto* rotor = child->gameObject().GetComponent<DroneWingRotater>()) rotors.push_back(rotor);
  ASSERT_EQ(rotors.size(), 4u);
  // A baseline, since other tweens may already be running in the scene. Only the difference of
  // four, one for each rotor, is tested.
  const int before = Tweening::TotalActiveTweens();
  Events::onDroneStartedFlying.Raise();
  EXPECT_EQ(Tweening::TotalActiveTweens(), before + 4);
  level.world->RunFrame(1.0 / 60);
  Events::onDroneStartedFlying.Raise();
  EXPECT_EQ(Tweening::TotalActiveTweens(), before + 4);
  for (DroneWingRotater* rotor : rotors) EXPECT_TRUE(rotor->_alreadyStartedRotating);
  // It keeps turning: one whole turn every 0.1 s, never settling.
  const Quaternion start = rotors[0]->transform().rotation();
  level.world->RunFrame(1.0 / 60);
  // At 0.1 s a turn, a frame of 1/60 s covers a sixth of a turn, or 60 degrees. The limit of 30
  // leaves room while still failing for a rotor that has stopped.
  EXPECT_GT(Quaternion::Angle(start, rotors[0]->transform().rotation()), 30.0f);
}

// The character's weapon deals 4; a drone gun deals its own 3.
TEST(DroneDamage, ADroneBulletDealsItsOwnGunsDamageAndTheCharactersBulletTheWeaponInHand) {
  test::ZombieRig rig;
  test::Zombie& z = rig.AddZombie({.health = 20});
  GameObject* droneObject = rig.world->CreateGameObject("Drone");
  // The drone's machine is disabled, as it is needed only as the sender that the hit event should
  // name. The gun is made as its child to tie the two together.
  droneObject->AddComponent<DroneStateMachine>()->SetEnabled(false);
  GameObject* gunObject = rig.world->CreateGameObject("Gun", &droneObject->transform());
  auto* droneGun = gunObject->AddComponent<WeaponController>();
  droneGun->SetEnabled(false);
  droneGun->isOnDrone = true;
  droneGun->damageOutput = 3;
  rig.Start();

  std::vector<DroneStateMachine*> senders;
  struct Listener {
    std::vector<DroneStateMachine*>* out;
    void On(EnemyStateMachine*, DroneStateMachine* drone) { out->push_back(drone); }
  } listener{&senders};
  Events::onZombieGotHit.Subscribe(&listener, &Listener::On);

  // The gun is set before the state is entered, so that the hit made by the switch already knows
  // its source. Health goes from 20 to 17.
  z.machine->GetShotState->droneGun = droneGun;
  z.machine->SwitchEnemyState(*z.machine->GetShotState);
  rig.Frame();
  EXPECT_FLOAT_EQ(z.health->health, 17);
  rig.Frames(10);  // the reaction is over

  // Without a drone gun the hit falls back to the character's weapon, so 17 less 4 leaves 13.
  z.machine->GetShotState->droneGun = nullptr;
  z.machine->SwitchEnemyState(*z.machine->GetShotState);
  rig.Frame();
  EXPECT_FLOAT_EQ(z.health->health, 13);
  // Unsubscribed before the ASSERT below, which returns from the test on failure and would leave
  // the event holding a pointer to a dead local.
  Events::onZombieGotHit.Unsubscribe(&listener, &Listener::On);
  ASSERT_EQ(senders.size(), 2u);
  EXPECT_EQ(senders[0], droneObject->GetComponent<DroneStateMachine>());
  EXPECT_EQ(senders[1], nullptr);
}

// The weapons range (tests/assets/weapons/range.json): a bullet tells the zombie it hits which
// gun sent it only when that gun is a drone's.
TEST(DroneDamage, TheBulletHandsTheHitItsGunOnlyWhenTheGunIsADrones) {
  RegisterGameTypes();
  World world(World::Config{.buildFile = "tests/assets/weapons/range_build.json"});
  world.LoadScene(0);
  world.RunFrame(1.0 / 64);
  GameObject& player = *GameObject::FindWithTag("Player");
  auto* machine = player.GetComponent<PlayerStateMachine>();
  EnemyStateMachine& zombie = *GameObject::Find("ZombieNear")->GetComponent<EnemyStateMachine>();
  // The drone gun goes first on purpose: the pistol's pass then also shows that the zombie's
  // droneGun is back to null and not left over from the earlier hit.
  for (const char* gunTemplate : {"tests/assets/weapons/gun_drone.json", "tests/assets/weapons/gun_pistol.json"}) {
    SCOPED_TRACE(gunTemplate);
    machine->ChangeObject(world.assets().LoadTemplate(gunTemplate));
    WeaponController& gun = *machine->currentEquippedObject;
    gun.fireAction.Invoke(player.transform().rotation());
    // The bullet just fired is expected at the back of the pool's list, and the firedBy check
    // confirms that it is this gun's.
    BulletController& bullet = *PoolSystem::instance->poolDictionary.at("Bullet").back()->GetComponent<BulletController>();
    EXPECT_EQ(bullet.firedBy.Get(), &gun);
    // Stops as soon as the bullet stops moving, and gives up after 20 frames so that a miss fails
    // the checks below instead of looping for ever.
    for (int i = 0; i < 20 && bullet.movementEnabled; ++i) world.RunFrame(1.0 / 64);
    EXPECT_EQ(bullet.enemyStateMachine.Get(), &zombie);
    EXPECT_EQ(zombie.GetShotState->droneGun.Get(), gun.isOnDrone ? &gun : nullptr);
    // Lets a little over a second pass before the next gun is tried on the same zombie.
    for (int i = 0; i < 70; ++i) world.RunFrame(1.0 / 64);
  }
}

// A listener of the purchase that fails (here: throws) must find the drone already paid for.
TEST(DronePurchase, TheBalanceIsChargedBeforeAnyoneHearsOfTheDrone) {
  RegisterGameTypes();
  World world(World::Config{.buildFile = "tests/assets/companions/build.json"});
  // The saved values are written after the world exists and before the scene loads, so the
  // start-up reads them. Level 1 leads to scene 1, which the loop below waits for.
  PlayerPrefs::SetInt("Level", 1);
  PlayerPrefs::SetFloat("Score", 100);
  world.LoadScene(0);
  for (int i = 0; i < 5 && SceneManager::activeSceneIndex() != 1; ++i) world.RunFrame(1.0 / 60);
  ASSERT_EQ(SceneManager::activeSceneIndex(), 1);
  auto* shop = GameObject::Find("DroneStation/PurchaseZone")->GetComponent<DronePurchasingSystem>();
  ASSERT_NE(shop, nullptr);
  struct Failing {
    void On() { throw std::runtime_error("listener failed"); }
  } failing;
  Events::onPlayerUpgraded.Subscribe(&failing, &Failing::On);
  EXPECT_THROW(shop->PurchaseButtonPressed(), std::runtime_error);
  // The listener is a local, so it must leave the event before the test ends. EXPECT_THROW lets
  // the test go on, so this line is reached even if nothing was thrown.
  Events::onPlayerUpgraded.Unsubscribe(&failing, &Failing::On);
  EXPECT_EQ(UIManager::Instance->score, 0);
  // The default of -1 tells a stored balance of 0 from a missing key. The saved score and the one
  // in memory must both have dropped from 100 before the listener threw.
  EXPECT_EQ(PlayerPrefs::GetFloat("Score", -1), 0);
  EXPECT_EQ(PlayerPrefs::GetInt(DroneStateMachine::kOwnedKey), 1);
}

}  // namespace
}  // namespace evac
