// The character's brain: owns one object of each of its five states, forwards the frame to
// the current one, equips the level's gun under the weapon holder, switches the animator
// between the melee and gun set-ups and recomputes run speed and attack radius on upgrades.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/anim/AnimatorControllerRef.h"
#include "engine/physics/LayerMask.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "game/player/IGunUser.h"

namespace evac {

template <class T>
class TypeBuilder;
class Animator;
class CharacterController;
class ConiInteractions;
class EnemyDetector;
class EnemyStateMachine;
class GameObject;
class ParticleSystem;
class PlayerBaseState;
class PlayerDeadState;
class PlayerInteractions;
class PlayerMeleeState;
class PlayerMovement;
class PlayerMovementValues;
class PlayerRunWithGunState;
class PlayerRunWithSwordState;
class PlayerShootingState;
class Transform;
class WeaponController;
struct TemplateRef;

class PlayerStateMachine : public Behaviour, public IGunUser {
 public:
  PlayerStateMachine();
  ~PlayerStateMachine() override;

  PlayerBaseState* CurrentState = nullptr;
  Ref<WeaponController> currentEquippedObject;
  // Animator set-ups by mode; "Sword" and "Gun" are used.
  std::map<std::string, AnimatorControllerRef> animationOverriders;
  bool isSwordActive = false;
  LayerMask enemyLayer;  // layers the gun run state searches for targets
  Ref<EnemyStateMachine> currentTarget;
  Ref<PlayerMovement> _playerMover;
  Ref<GameObject> coni;          // the melee cone; active only in melee mode
  Ref<Transform> objectField;    // the holder the equipped weapon copy hangs under
  Ref<EnemyDetector> enemyDetector;
  Ref<PlayerMovementValues> _playerMovement;
  Ref<ConiInteractions> coniInteractions;
  Ref<Animator> _animator;
  Ref<CharacterController> _characterController;
  Ref<PlayerInteractions> playerInteractions;
  Ref<ParticleSystem> objChangedVfx;  // optional

  std::unique_ptr<evac::PlayerRunWithSwordState> RunWithSwordState;
  std::unique_ptr<evac::PlayerRunWithGunState> RunWithGunState;
  std::unique_ptr<evac::PlayerMeleeState> MeleeState;
  std::unique_ptr<evac::PlayerShootingState> ShootingState;
  std::unique_ptr<evac::PlayerDeadState> PlayerDeadState;

  float playerSpeed = 1;       // run speed multiplier
  float basePlayerSpeed = 1;   // playerSpeed at upgrade level 1
  float attackRadius = 5;      // [Units: m] target search radius of the gun run state
  float baseAttackRadius = 5;  // [Units: m]
  float speedIncreaser = 0;    // per upgrade level above 1
  float radiusIncreaser = 0;   // [Units: m] per upgrade level above 1

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

  void SwitchState(PlayerBaseState& state);
  void GoToMeleeState();
  void SwordActivated();
  void GunActivated();
  // Equips a copy of the given gun template under objectField and enters gun mode. The copy's
  // own WeaponController carries the template's spawn pose, so the placement is read from it.
  void ChangeObject(const TemplateRef& weaponTemplate);
  void UpgradePlayerValues();
  void UpgradeAttackValues();
  // "RunWithGunState", "ShootingState", ... (empty before the first state), for probes.
  std::string currentStateName() const;

  static void Reflect(TypeBuilder<PlayerStateMachine>& t);
};

}  // namespace evac
