/*
 * Holds the frame logic shared by the melee and bullet reactions. Advance stops the zombie,
 * applies the damage once, then either switches to the dead state or raises the hit event and
 * counts time. When it returns true, the calling state runs Recover, which rearms the reaction and
 * picks the next state.
 */
#include "game/enemies/HitReactionState.h"

#include "engine/anim/Animator.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/time/Time.h"
#include "game/core/Events.h"
#include "engine/scene/ExactComponent.h"
#include "game/enemies/DeadState.h"
#include "game/enemies/EnemyChasingState.h"
#include "game/enemies/EnemyHealthSystem.h"
#include "game/enemies/EnemyMaterialActions.h"
#include "game/enemies/EnemyPatrolState.h"
#include "game/enemies/EnemyStateMachine.h"
#include "game/enemies/IEnemyComponentSender.h"

namespace evac {

bool HitReactionState::Advance(EnemyStateMachine& stateMachine, const WorldEvent<EnemyStateMachine*>& hitEvent,
                               DroneStateMachine* drone) {
  IEnemyComponentSender& sender = Deref(_enemyComponentSender);
  NavMeshAgent& agent = Deref(sender.GetNavmesh());
  if (agent.enabled()) agent.SetIsStopped(true);
  Deref(sender.GetAnimator()).SetBool(EnemyChasingState::RUN, false);
  // Entering the state again leaves this flag set, so a second hit during the reaction deals no
  // further damage.
  if (!healthDecreased) {
    // The zombie's own health takes the hit first-hand; the event is for the rest (the sounds).
    if (EnemyHealthSystem* health = stateMachine.healthSystem.Get(); health && health->isActiveAndEnabled())
      health->DecreaseHealth(&stateMachine, drone);
    if (Events::onZombieGotHit.HasSubscribers()) Events::onZombieGotHit.Raise(&stateMachine, drone);
    healthDecreased = true;
  }
  // Checked after the damage, so a fatal hit switches to DeadState in the same frame and raises no
  // hitEvent.
  if (stateMachine.healthSystem->health <= 0) {
    stateMachine.bodyCollider().isTrigger = true;
    stateMachine.SwitchEnemyState(*stateMachine.DeadState);
    return false;
  }
  if (hitEvent.HasSubscribers()) hitEvent.Raise(&stateMachine);
  if (auto* looks = ExactComponent<EnemyMaterialActions>(stateMachine.gameObject()); looks && looks->isActiveAndEnabled())
    looks->CharacterHitEnemy(&stateMachine);
  timer += Time::deltaTime();
  // With frames of 0.04 s the timer reads 0.04, 0.08, 0.12, so the reaction ends on its third
  // frame.
  return timer >= kSeconds;
}

void HitReactionState::Recover(EnemyStateMachine& stateMachine) {
  // Both are cleared before the switch because entry does not reset them: a flag left set would
  // make the next hit harmless.
  timer = 0;
  healthDecreased = false;
  if (stateMachine.isBoss || stateMachine.isChasingPlayer) stateMachine.SwitchEnemyState(*stateMachine.EnemyChasingState);
  else stateMachine.SwitchEnemyState(*stateMachine.EnemyPatrolState);
}

}  // namespace evac
