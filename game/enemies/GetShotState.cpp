/*
 * Plays the bullet's hit effect on entry, then runs the shared hit reaction each frame, naming the
 * drone behind the shot if there was one.
 */
#include "game/enemies/GetShotState.h"

#include "engine/particles/ParticleSystem.h"
#include "game/core/Events.h"
#include "game/economy/DroneStateMachine.h"
#include "game/enemies/EnemyStateMachine.h"
#include "game/weapons/WeaponController.h"

namespace evac {

void GetShotState::EnterState(EnemyStateMachine& stateMachine) {
  _enemyComponentSender = stateMachine.sender();
  stateMachine.balls->Play();
}

void GetShotState::UpdateState(EnemyStateMachine& stateMachine) {
  WeaponController* gun = droneGun.Get();
  DroneStateMachine* drone = gun ? gun->GetComponentInParent<DroneStateMachine>() : nullptr;
  // False means either still reacting or just died, so Recover cannot pull a zombie back out of
  // DeadState.
  if (Advance(stateMachine, Events::onGunHitEnemy, drone)) Recover(stateMachine);
}

}  // namespace evac
