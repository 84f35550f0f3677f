#include "game/enemies/KnockBackState.h"

#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "game/core/Events.h"
#include "game/enemies/EnemyStateMachine.h"
#include "game/enemies/IEnemyComponentSender.h"

namespace evac {

void KnockBackState::EnterState(EnemyStateMachine& stateMachine) {
  _enemyComponentSender = stateMachine.sender();
  // The solid body is the blow's only physical effect: the zombie stops being walked through.
  stateMachine.bodyCollider().isTrigger = false;
}

void KnockBackState::UpdateState(EnemyStateMachine& stateMachine) {
  if (!Advance(stateMachine, Events::onSwordHitEnemy)) return;
  NavMeshAgent& agent = Deref(Deref(_enemyComponentSender).GetNavmesh());
  if (agent.enabled()) agent.SetIsStopped(false);
  Recover(stateMachine);
}

}  // namespace evac
