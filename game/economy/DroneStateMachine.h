// The bought companion drone: flies after the character at a fixed offset with a fixed step per
// frame, finds zombies within its attack radius and, while the character shoots, turns towards
// its own target and fires all its mounted guns in volleys. Ownership is kept under "Drone".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/physics/LayerMask.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "game/player/IGunUser.h"

namespace evac {

template <class T>
class TypeBuilder;
class BaseDroneState;
class Collider;
class DroneAttackState;
class DroneFollowState;
class DroneUnpurchasedState;
class EnemyStateMachine;
class ObjectController;
class PlayerStateMachine;
class Transform;
class WeaponController;

class DroneStateMachine : public Behaviour, public IGunUser {
 public:
  static constexpr const char* kOwnedKey = "Drone";  // preference; 1 once bought, never cleared

  DroneStateMachine();
  ~DroneStateMachine() override;

  BaseDroneState* CurrentState = nullptr;
  std::unique_ptr<evac::DroneUnpurchasedState> DroneUnpurchasedState;
  std::unique_ptr<evac::DroneFollowState> DroneFollowState;
  std::unique_ptr<evac::DroneAttackState> DroneAttackState;

  Ref<PlayerStateMachine> playerStateMachine;  // on the object tagged "Player", found when created
  Ref<Transform> player;                       // that object
  Ref<EnemyStateMachine> currentTarget;        // the zombie the drone aims at
  Ref<ObjectController> currentEquippedObject;  // optional; no hit reads it
  // The mounted guns (marked isOnDrone) and one aiming point per gun, in the same order. A
  // missing gun or point ends each attack update where it is needed.
  std::vector<Ref<WeaponController>> attachedGunController;
  std::vector<Ref<Transform>> virtualMuzzles;
  LayerMask enemyLayer;                        // layers of the zombies' colliders
  bool isPurchased = false;
  Vector3 offset;               // [Units: m] the drone flies to the character's position minus this
  float attackRadius = 6;       // [Units: m] target search radius; computed
  float baseAttackRadius = 6;   // [Units: m] [Limit: >= 0] at "Drone_Range" level 1
  float radiusIncreaser = 0;    // [Units: m] per level above 1
  float droneSpeed = 0.15f;     // [Units: m per frame] largest step; computed, not scaled by time
  float baseSpeedValue = 0.15f;  // [Units: m per frame] [Limit: >= 0] at "Player_Speed" level 1
  float speedIncreaser = 0;     // [Units: m per frame] per level above 1

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

  void SwitchDroneState(BaseDroneState& state);
  void PurchaseDrone();
  void UpgradeAttackValues();
  void UpgradeSpeedValue();

  // The first step of both flying states: to the goal, or droneSpeed metres towards it.
  void FollowPlayer();
  // The target search of the follow state: the last zombie collider in range wins; finding
  // none keeps the old target.
  void SearchTarget();
  // "DroneFollowState", ... (empty before the first state), for probes.
  std::string currentStateName() const;

  static void Reflect(TypeBuilder<DroneStateMachine>& t);

 private:
  std::vector<Collider*> hits_;  // reused by every search; holds nothing between frames
};

}  // namespace evac
