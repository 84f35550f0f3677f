#include "game/weapons/WeaponController.h"

#include "engine/physics/BoxCollider.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/random/Random.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/World.h"
#include "game/core/Events.h"
#include "game/core/PoolSystem.h"
#include "game/economy/UpgradeSystem.h"
#include "game/player/IGunUser.h"
#include "game/core/GameSounds.h"
#include "game/weapons/BulletController.h"

namespace evac {

namespace {
// Level 1..3 of an upgrade; no upgrade system, or no element with the key, ends the caller.
float LevelOf(const std::string& key) {
  return static_cast<float>(Deref(UpgradeSystem::Instance->GetUpgradeValue(key)).value);
}
// A gun authored without its keys (a melee stand-in) has nothing to recompute.
const std::string& KeyAt(const std::vector<std::string>& keys, size_t index) {
  if (index >= keys.size()) throw MissingReference("gun has no upgrade key at this place");
  return keys[index];
}
}  // namespace

void WeaponController::Awake() {
  AssessFireFunction();
  burstFrames_.Hold(BurstRest(Quaternion::identity()), 1);
}

void WeaponController::OnEnable() {
  Events::onWeaponsUpgraded.Subscribe(this, &WeaponController::WeaponValuesUpgraded);
  Events::onDroneUpgraded.Subscribe(this, &WeaponController::DroneValuesUpgraded);
}

void WeaponController::OnDisable() {
  Events::onWeaponsUpgraded.Unsubscribe(this, &WeaponController::WeaponValuesUpgraded);
  Events::onDroneUpgraded.Unsubscribe(this, &WeaponController::DroneValuesUpgraded);
  // A burst ends with its gun.
  StopAllCoroutines();
}

void WeaponController::Start() { WeaponValuesUpgraded(); }

void WeaponController::AssessFireFunction() {
  fireAction.RemoveAllListeners();
  // Bound once per gun: invoking a std::function holding only `this` allocates nothing.
  switch (type) {
    case GunEffectTypes::SHOTGUN:
      fireAction.AddListener([this](Quaternion rotation) { ShotgunAction(rotation); });
      break;
    case GunEffectTypes::BURST:
      fireAction.AddListener([this](Quaternion rotation) { BurstBulletAction(rotation); });
      break;
    default:
      fireAction.AddListener([this](Quaternion rotation) { SingleBulletAction(rotation); });
      break;
  }
}

void WeaponController::PlayMuzzleFlash() {
  if (ParticleSystem* flash = muzzleFlash.Get()) {
    flash->Play();
    ++muzzleFlashPlays;
  }
}

void WeaponController::LaunchBullet(Quaternion rotation) {
  // The pool activates the bullet, which launches itself; it is then put at the muzzle.
  GameObject& bullet = Deref(PoolSystem::instance->SpawnFromPool(poolTag, nullptr));
  MarkShooter(bullet);
  PlayMuzzleFlash();
  GameSounds::Play(SoundEffect::Shot);
  // At the muzzle along the aim, left at the scene's root: the pose a brief stay under the
  // muzzle would give, without moving the bullet in and out of the root list per shot.
  bullet.transform().SetPositionAndRotation(bulletSpawningPoint->position(), rotation);
}

void WeaponController::MarkShooter(GameObject& bullet) {
  if (BulletController* controller = bullet.GetComponent<BulletController>()) controller->firedBy = this;
}

void WeaponController::SingleBulletAction(Quaternion rotation) { LaunchBullet(rotation); }

void WeaponController::ShotgunAction(Quaternion rotation) {
  PlayMuzzleFlash();
  for (int pellet = 0; pellet < kShotgunPellets; ++pellet) {
    // The spread is the box's size and place in front of the muzzle, not an angle.
    const Bounds area = shotgunArea->bounds();
    const Vector3 lo = area.min(), hi = area.max();
    const float x = Random::Range(lo.x, hi.x);
    const float y = Random::Range(lo.y, hi.y);
    const float z = Random::Range(lo.z, hi.z);
    GameObject& bullet = Deref(PoolSystem::instance->SpawnFromPool(poolTag, nullptr));
    MarkShooter(bullet);
    PlayMuzzleFlash();
    GameSounds::Play(SoundEffect::Shot);
    Transform& t = bullet.transform();
    t.SetPositionAndRotation(bulletSpawningPoint->position(), rotation);
    t.LookAt(Vector3(x, y, z));
  }
}

Transform* WeaponController::AimHolder() const {
  // The character or drone carrying the gun; failing that, whatever the gun hangs under.
  for (Transform* t = transform().parent(); t; t = t->parent())
    for (const auto& c : t->gameObject().components())
      if (dynamic_cast<IGunUser*>(c.get())) return t;
  return transform().parent();
}

void WeaponController::BurstBulletAction(Quaternion rotation) {
  LaunchBullet(rotation);
  // Kept relative to the holder, so the later bullets follow the holder's turning: for the
  // character the offset is none and they leave along its rotation at that moment.
  const Transform* holder = AimHolder();
  StartCoroutine(BurstRest(holder ? Quaternion::Inverse(holder->rotation()) * rotation : rotation));
}

Routine WeaponController::BurstRest(Quaternion aimOffset) {
  // Counts what this burst still owes; whatever ends it (the last bullet, an empty pool, the
  // gun switched off) settles the count.
  struct Owed {
    int& total;
    int left;
    ~Owed() { total -= left; }
  } owed{owedBurstBullets_, kBurstBullets - 1};
  owedBurstBullets_ += owed.left;
  while (owed.left > 0) {
    co_await WaitForSeconds(kBurstSpacing);
    --owed.left;
    --owedBurstBullets_;
    const Transform* holder = AimHolder();
    LaunchBullet(holder ? holder->rotation() * aimOffset : aimOffset);
  }
}

void WeaponController::WeaponValuesUpgraded() {
  if (isOnDrone) return;
  damageOutput = baseDamageOutput + damageIncreaser * (LevelOf(KeyAt(upgradeValues, 0)) - 1);
  fireRate = baseFireRate + fireRateIncreaser * (LevelOf(KeyAt(upgradeValues, 1)) - 1);
}

void WeaponController::DroneValuesUpgraded() {
  if (!isOnDrone) return;
  fireRate = baseFireRate + fireRateIncreaser * (LevelOf("Drone_Fire_Rate") - 1);
  damageOutput = baseDamageOutput + damageIncreaser * (LevelOf("Drone_Damage") - 1);
}

void WeaponController::Reflect(TypeBuilder<WeaponController>& t) {
  t.Field("fireRate", &WeaponController::fireRate);
  t.Field("baseFireRate", &WeaponController::baseFireRate).Positive();
  t.Field("fireRateIncreaser", &WeaponController::fireRateIncreaser);
  t.Field("damageOutput", &WeaponController::damageOutput);
  t.Field("baseDamageOutput", &WeaponController::baseDamageOutput);
  t.Field("damageIncreaser", &WeaponController::damageIncreaser);
  t.Field("upgradeValues", &WeaponController::upgradeValues);
  t.Field("bulletSpawningPoint", &WeaponController::bulletSpawningPoint);
  t.Field("muzzleFlash", &WeaponController::muzzleFlash);
  t.Field("type", &WeaponController::type);
  t.Field("poolTag", &WeaponController::poolTag);
  t.Field("shotgunArea", &WeaponController::shotgunArea);
  t.Field("spawnPosition", &WeaponController::spawnPosition);
  t.Field("spawnEularAngles", &WeaponController::spawnEularAngles);
  t.Field("spawnScale", &WeaponController::spawnScale);
  t.Field("isOnDrone", &WeaponController::isOnDrone);
  t.Field("muzzleFlashPlays", &WeaponController::muzzleFlashPlays).State();
  t.ReadOnly<int>("pendingBurstBullets", &WeaponController::pendingBurstBullets);
  t.Method("WeaponValuesUpgraded", &WeaponController::WeaponValuesUpgraded);
  t.Method("DroneValuesUpgraded", &WeaponController::DroneValuesUpgraded);
}

}  // namespace evac
