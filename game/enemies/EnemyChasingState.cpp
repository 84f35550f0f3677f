/*
 * Chases the character and lands timed hits. Entry fetches the parts from the component sender and
 * restarts the agent; each update then checks for giving up, steers, and counts towards a hit, in
 * that order.
 */
#include "game/enemies/EnemyChasingState.h"

#include "engine/anim/Animator.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "game/core/Events.h"
#include "game/economy/PlayerInteractions.h"
#include "game/enemies/EnemyPatrolState.h"
#include "game/enemies/EnemyStateMachine.h"
#include "game/enemies/IEnemyComponentSender.h"
#include "game/enemies/Phase.h"
#include "game/player/PlayerStateMachine.h"

namespace evac {

// Hashed once at static initialisation, so updates pass an integer instead of the name.
int EnemyChasingState::RUN = Animator::StringToHash("Run");

void EnemyChasingState::EnterState(EnemyStateMachine& stateMachine) {
  stateMachine.isChasingPlayer = true;
  IEnemyComponentSender& sender = Deref(stateMachine.sender());
  selfTransform = sender.GetTransform();
  _navMesh = sender.GetNavmesh();
  player = sender.GetPlayer();
  _animator = sender.GetAnimator();
  _navMesh->SetEnabled(true);
  // Enabling comes first, and the flag is read back so that only an enabled agent is told to
  // resume.
  if (_navMesh->enabled()) _navMesh->SetIsStopped(false);
  _playerStateMachine = player->gameObject().GetComponent<PlayerStateMachine>();
  runShown_ = false;
}

void EnemyChasingState::UpdateState(EnemyStateMachine& stateMachine) {
  // Once per chase, on its first frame: only the patrol and the hit reactions clear the flag,
  // and a zombie comes back from either through EnterState.
  if (!runShown_) {
    _animator->SetBool(RUN, true);
    runShown_ = true;
  }
  // Checked before steering and hitting, and followed by a return, so a zombie that gives up does
  // not hit in the same frame.
  if (_playerStateMachine->playerInteractions->isOnSafeArea || !stateMachine.phaseOfEnemy->isActivated) {
    stateMachine.SwitchEnemyState(*stateMachine.EnemyPatrolState);
    return;
  }
  const Vector3 target = player->position();
  if (NavMeshAgent& agent = *_navMesh; agent.enabled()) agent.SetDestination(target);
  if (Vector3::Distance(selfTransform->position(), target) > kHitRange) return;
  // Time counts only within range and is kept when the character steps out. With frames of 0.125
  // s, four bring the timer to 0.5 and the fifth hits and resets it.
  if (timer < kHitInterval) {
    timer += Time::deltaTime();
    return;
  }
  timer = 0;
  if (Events::onPlayerGotHit.HasSubscribers()) Events::onPlayerGotHit.Raise(&stateMachine);
}

}  // namespace evac
