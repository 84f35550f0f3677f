#include "game/enemies/GetShotState.h"

#include "engine/particles/ParticleSystem.h"
#include "game/core/Events.h"
#include "game/enemies/EnemyStateMachine.h"

namespace evac {

void GetShotState::EnterState(EnemyStateMachine& stateMachine) {
  _enemyComponentSender = stateMachine.sender();
  stateMachine.balls->Play();
}

void GetShotState::UpdateState(EnemyStateMachine& stateMachine) {
  if (Advance(stateMachine, Events::onGunHitEnemy)) Recover(stateMachine);
}

}  // namespace evac
