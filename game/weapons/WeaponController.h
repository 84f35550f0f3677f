// A gun (or the melee weapon's stand-in): how it fires, by one of three patterns, and its
// damage and time between shots recomputed from the bought upgrade levels. Firing makes no
// allocation of its own: bullets come from the pool, and a burst's later bullets are a schedule
// the gun keeps in fixed slots rather than a routine (a routine's frame is a heap block).
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineReserve.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
template <class E>
struct EnumNames;
class BoxCollider;
class GameObject;
class ParticleSystem;
class Transform;

enum class GunEffectTypes { SHOTGUN = 0, PISTOL = 1, BURST = 2 };
template <>
struct EnumNames<GunEffectTypes> {
  static constexpr const char* names[] = {"SHOTGUN", "PISTOL", "BURST"};
};

// The gun's fire operation: listeners taking the shooter's aim as a world rotation.
class FireAction {
 public:
  void Invoke(Quaternion rotation) const {
    for (const auto& listener : listeners_) listener(rotation);
  }
  void AddListener(std::function<void(Quaternion)> listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t listenerCount() const noexcept { return listeners_.size(); }

 private:
  std::vector<std::function<void(Quaternion)>> listeners_;
};

class WeaponController : public Behaviour {
 public:
  static constexpr int kShotgunPellets = 6;
  static constexpr int kBurstBullets = 3;
  static constexpr float kBurstSpacing = 0.08f;  // [Units: s] between two bullets of a burst

  float fireRate = 0.5f;          // [Units: s] between two shots
  float baseFireRate = 0.5f;      // [Units: s] [Limit: > 0] at upgrade level 1
  float fireRateIncreaser = 0;    // [Units: s] per level above 1 (negative shortens)
  float damageOutput = 1;         // health a zombie loses per hit
  float baseDamageOutput = 1;     // at upgrade level 1
  float damageIncreaser = 0;      // per level above 1
  std::vector<std::string> upgradeValues;  // damage, fire-rate and range keys, in that order
  Ref<Transform> bulletSpawningPoint;      // the muzzle
  Ref<ParticleSystem> muzzleFlash;         // optional
  GunEffectTypes type = GunEffectTypes::PISTOL;  // the fire pattern (authored with {"component": "WeaponController"})
  std::string poolTag;                     // pool of this gun's bullets
  Ref<BoxCollider> shotgunArea;            // SHOTGUN: the pellets aim into this volume
  Vector3 spawnPosition;                   // local pose of the character's copy under its holder
  Vector3 spawnEularAngles;                // [Units: degrees]
  Vector3 spawnScale{1, 1, 1};
  FireAction fireAction;
  bool isOnDrone = false;
  int muzzleFlashPlays = 0;  // times the muzzle flash was started, for probes (the effect
                             // itself cannot tell a restart from a play it continues)

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  void AssessFireFunction();
  void ShotgunAction(Quaternion rotation);
  void SingleBulletAction(Quaternion rotation);
  void BurstBulletAction(Quaternion rotation);
  void WeaponValuesUpgraded();
  void DroneValuesUpgraded();

  // Bullets the running bursts still owe (for tests and probes).
  int pendingBurstBullets() const noexcept { return owedBurstBullets_; }

  static void Reflect(TypeBuilder<WeaponController>& t);

 private:
  // Takes a bullet from the pool and sends it from the muzzle along `rotation`. A pool that
  // has none ends the caller.
  void LaunchBullet(Quaternion rotation);
  void PlayMuzzleFlash();
  // Tells the bullet which gun sent it, so a drone's hit deals this gun's damage.
  void MarkShooter(GameObject& bullet);
  // The transform whose turning the burst's later bullets follow.
  Transform* AimHolder() const;
  // A burst's later bullets, 0.08 s apart, along the holder's aim of the moment; `aimOffset` is
  // the first bullet's aim relative to the holder's rotation.
  Routine BurstRest(Quaternion aimOffset);

  int owedBurstBullets_ = 0;
  RoutineReserve burstFrames_;  // one burst's rest ready, so firing never asks the heap
};

}  // namespace evac
