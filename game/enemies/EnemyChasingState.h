// Pursuit on the navigation mesh; within 2.5 m the zombie hits the character every 0.5 s.
// Gives up when the character is in the safe area or the zombie's phase is not activated.
#pragma once

#include "engine/scene/Ref.h"
#include "game/enemies/EnemyBaseState.h"

namespace evac {

class Animator;
class NavMeshAgent;
class PlayerStateMachine;
class Transform;

class EnemyChasingState : public EnemyBaseState {
 public:
  static constexpr float kHitRange = 2.5f;     // [Units: m]
  static constexpr float kHitInterval = 0.5f;  // [Units: s]
  static int RUN;

  Ref<Transform> selfTransform;
  Ref<NavMeshAgent> _navMesh;
  Ref<Transform> player;
  Ref<Animator> _animator;
  Ref<PlayerStateMachine> _playerStateMachine;
  float timer = 0;  // [Units: s] not reset on entry

  void EnterState(EnemyStateMachine& stateMachine) override;
  void UpdateState(EnemyStateMachine& stateMachine) override;

 private:
  bool runShown_ = false;  // the animator's Run was set in this chase
};

}  // namespace evac
