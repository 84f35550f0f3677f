// A zombie's brain: one object of each of its five states (knock-back, get-shot, dead, chasing,
// patrol), the current one, and the engine parts and level objects the states work with.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/anim/AnimatorControllerRef.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
class Animator;
class BoxCollider;
class Collider;
class DeadState;
class EnemyBaseState;
class EnemyChasingState;
class EnemyComponents;
class EnemyDetector;
class EnemyHealthSystem;
class EnemyPatrolState;
class GameObject;
class GetShotState;
class IEnemyComponentSender;
class KnockBackState;
class MoneyController;
class ParticleSystem;
class Phase;
class PlayerInteractions;

class EnemyStateMachine final : public Behaviour {
 public:
  EnemyStateMachine();
  ~EnemyStateMachine() override;

  EnemyBaseState* CurrentState = nullptr;
  // The zombie's EnemyComponents, found on the same object when created.
  Ref<EnemyComponents> EnemyComponentSender;
  bool isBoss = false;        // a boss recovers from a hit into chasing instead of patrol
  // Set on entering the chase, cleared on entering patrol; a hit reaction leaves it alone, so a
  // chaser that flinches goes back to chasing and keeps its place among the character's chasers.
  bool isChasingPlayer = false;
  Ref<GameObject> model;      // the visible body, carries the animator
  Ref<GameObject> colliderObj;  // child whose body collider is made trigger or solid
  Ref<EnemyHealthSystem> healthSystem;
  Ref<ParticleSystem> bloodPool;
  Ref<ParticleSystem> balls;
  Ref<Phase> phaseOfEnemy;      // nearest Phase among the parents
  Ref<BoxCollider> patrolArea;  // its world bounds are where patrol points are drawn
  Ref<BoxCollider> physicsCollider;
  Ref<PlayerInteractions> _playerInteractions;
  Ref<MoneyController> _moneyController;
  std::vector<AnimatorControllerRef> overriders;  // [Limit: at least one] one is drawn per zombie
  Ref<Animator> animator;

  // Written by the character's EnemyDetector on the zombies its chaser list holds, each pass
  // of its own: a zombie its query meets again is known as listed without a search.
  struct ChaserMark {
    ObjectId detector;
    uint32_t pass = 0;
  } chaserMark;

  std::unique_ptr<evac::KnockBackState> KnockBackState;
  std::unique_ptr<evac::GetShotState> GetShotState;
  std::unique_ptr<evac::DeadState> DeadState;
  std::unique_ptr<evac::EnemyChasingState> EnemyChasingState;
  std::unique_ptr<evac::EnemyPatrolState> EnemyPatrolState;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;

  // Stores the state, then enters it (again, when it is already current).
  void SwitchEnemyState(EnemyBaseState& State);
  IEnemyComponentSender* sender() const;
  // The collider on colliderObj, which the states make a trigger or solid.
  Collider& bodyCollider() const;
  // The current state's class name; empty before the zombie starts.
  const char* currentStateName() const;

  static void Reflect(TypeBuilder<EnemyStateMachine>& t);

 private:
  // The character's detector, told when the zombie comes on.
  Ref<EnemyDetector> detector_;
};

}  // namespace evac
