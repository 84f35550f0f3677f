// A gun (or the melee weapon's stand-in): how it fires, by one of three patterns, and its
// damage and time between shots recomputed from the bought upgrade levels.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
class BoxCollider;
class ParticleSystem;
class Transform;

enum class GunEffectTypes { SHOTGUN = 0, PISTOL = 1, BURST = 2 };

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
  float fireRate = 0.5f;          // [Units: s] between two shots
  float baseFireRate = 0.5f;      // [Units: s] [Limit: > 0] at upgrade level 1
  float fireRateIncreaser = 0;    // [Units: s] per level above 1 (negative shortens)
  float damageOutput = 1;         // health a zombie loses per hit
  float baseDamageOutput = 1;     // at upgrade level 1
  float damageIncreaser = 0;      // per level above 1
  std::vector<std::string> upgradeValues;  // damage, fire-rate and range keys, in that order
  Ref<Transform> bulletSpawningPoint;      // the muzzle
  Ref<ParticleSystem> muzzleFlash;         // optional
  GunEffectTypes type = GunEffectTypes::PISTOL;
  std::string poolTag;                     // pool of this gun's bullets
  Ref<BoxCollider> shotgunArea;            // SHOTGUN: the pellets aim into this volume
  Vector3 spawnPosition;                   // local pose of the character's copy under its holder
  Vector3 spawnEularAngles;                // [Units: degrees]
  Vector3 spawnScale{1, 1, 1};
  FireAction fireAction;
  bool isOnDrone = false;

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

  static void Reflect(TypeBuilder<WeaponController>& t);
};

}  // namespace evac
