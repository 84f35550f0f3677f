#include "game/enemies/KnockBackState.h"

#include "engine/anim/Animator.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/time/Time.h"
#include "game/core/Events.h"
#include "game/enemies/DeadState.h"
#include "game/enemies/EnemyChasingState.h"
#include "game/enemies/EnemyHealthSystem.h"
#include "game/enemies/EnemyPatrolState.h"
#include "game/enemies/EnemyStateMachine.h"
#include "game/enemies/IEnemyComponentSender.h"

namespace evac {

void KnockBackState::EnterState(EnemyStateMachine& stateMachine) {
  _enemyComponentSender = stateMachine.sender();
  // The solid body is the blow's only physical effect: the zombie stops being walked through.
  stateMachine.bodyCollider().isTrigger = false;
}

void KnockBackState::UpdateState(EnemyStateMachine& stateMachine) {
  IEnemyComponentSender& sender = Deref(_enemyComponentSender);
  NavMeshAgent& agent = Deref(sender.GetNavmesh());
  if (agent.enabled()) agent.SetIsStopped(true);
  Deref(sender.GetAnimator()).SetBool(EnemyChasingState::RUN, false);
  if (!healthDecreased) {
    if (Events::onZombieGotHit.HasSubscribers()) Events::onZombieGotHit.Raise(&stateMachine, nullptr);
    healthDecreased = true;
  }
  if (stateMachine.healthSystem->health <= 0) {
    stateMachine.bodyCollider().isTrigger = true;
    stateMachine.SwitchEnemyState(*stateMachine.DeadState);
    return;
  }
  if (Events::onSwordHitEnemy.HasSubscribers()) Events::onSwordHitEnemy.Raise(&stateMachine);
  timer += Time::deltaTime();
  if (timer < kSeconds) return;
  if (agent.enabled()) agent.SetIsStopped(false);
  timer = 0;
  healthDecreased = false;
  if (stateMachine.isBoss) stateMachine.SwitchEnemyState(*stateMachine.EnemyChasingState);
  else stateMachine.SwitchEnemyState(*stateMachine.EnemyPatrolState);
}

}  // namespace evac
