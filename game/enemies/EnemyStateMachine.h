// A zombie's brain: one object of each of its five states (knock-back, get-shot, dead, chasing,
// patrol), the current one, and the engine parts and level objects the states work with.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/anim/AnimatorControllerRef.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "game/player/EnemyDetector.h"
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
  void OnDisable() override;
  void OnDestroy() override;

  // The zombie's world pose this frame before its state moved it, from a state that read it
  // anyway (the patrol): the frame's report then reads no transform, and after a physics step
  // it is where the step found the zombie.
  void Seen(Vector3 position, Quaternion rotation) noexcept {
    seenAt_ = position;
    seen_ = true;
    if (!stepFresh_) return;
    stepPosition_ = position;
    stepRotation_ = rotation;
    stepPoseKnown_ = true;
    stepFresh_ = false;
  }
  // Whether a body on the detector's layers may lie within `radius` of `center` where the last
  // physics step (the `steps`-th) put it; true when that cannot be told.
  bool MayBeMet(Vector3 center, float radius, uint32_t steps) const;

  // Stores the state, then enters it (again, when it is already current).
  void SwitchEnemyState(EnemyBaseState& State);
  IEnemyComponentSender* sender() const;
  // The collider on colliderObj, which the states make a trigger or solid.
  Collider& bodyCollider() const;
  // The current state's class name; empty before the zombie starts.
  const char* currentStateName() const;

  static void Reflect(TypeBuilder<EnemyStateMachine>& t);

 private:
  // The frame's report to the character's detector: near enough to be met at its next pass,
  // and not a chaser it already lists. Inline for the patrol's frame, which says where it stood.
  void Report() noexcept {
    EnemyDetector::Beacon* beacon = beacon_.get();
    if (!beacon) return;
    if (!seen_ || stepFresh_ || silent_) {
      ReportUnseen(*beacon);
      return;
    }
    seen_ = false;
    const Vector3 d = seenAt_ - beacon->center;
    if (d.x * d.x + d.y * d.y + d.z * d.z <= beacon->nearSq) ReportNear(*beacon);
  }
  void ReportUnseen(EnemyDetector::Beacon& beacon) noexcept;
  void ReportNear(EnemyDetector::Beacon& beacon) noexcept;
  bool AnyBodyLive() const noexcept;

  // A box on the detector's layers, fixed to the zombie: its centre and turn in the zombie's own
  // axes, its half size in metres.
  struct Body {
    Ref<Collider> collider;  // in the collision world while active and enabled
    Vector3 offset;
    Quaternion rotation;
    Vector3 half;
  };
  static constexpr size_t kMaxBodies = 2;

  std::shared_ptr<EnemyDetector::Beacon> beacon_;  // the character's detector's, found when created
  bool silent_ = false;         // counted by the detector as not reporting
  bool seen_ = false;           // seenAt_ is this frame's
  bool stepFresh_ = false;      // a physics step came since the last frame
  bool stepPoseKnown_ = false;  // stepPosition_/stepRotation_ are where the last step found it
  bool bodiesKnown_ = false;    // every body is one of bodies_
  uint8_t bodyCount_ = 0;
  uint32_t stepSeen_ = 0;       // the beacon's step count at this zombie's last frame
  Vector3 seenAt_;
  Vector3 stepPosition_;
  Quaternion stepRotation_;
  std::array<Body, kMaxBodies> bodies_;
};

}  // namespace evac
