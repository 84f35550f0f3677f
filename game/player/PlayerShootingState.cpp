#include "game/player/PlayerShootingState.h"

#include "engine/time/Time.h"
#include "game/core/UIManager.h"
#include "game/economy/PlayerInteractions.h"
#include "game/enemies/EnemyStateMachine.h"
#include "game/player/EnemyDetector.h"
#include "game/player/PlayerMovement.h"
#include "game/player/PlayerRunWithGunState.h"
#include "game/player/PlayerStateMachine.h"
#include "game/weapons/WeaponController.h"

namespace evac {

void PlayerShootingState::EnterState(PlayerStateMachine& stateMachine) {
  // The interval is taken once per visit; the clock starts full so the first shot is immediate.
  fireRateInterval = stateMachine.currentEquippedObject->fireRate;
  passedTimeAfterLastShot = fireRateInterval;
  stateMachine._playerMover->isGunModeActive = true;
}

void PlayerShootingState::UpdateState(PlayerStateMachine& stateMachine) {
  const std::vector<Ref<EnemyStateMachine>>& chasers = stateMachine.enemyDetector->chasingZombies;
  if (stateMachine.playerInteractions->isOnSafeArea || chasers.empty()) {
    stateMachine.currentTarget = nullptr;
    stateMachine.SwitchState(*stateMachine.RunWithGunState);
    return;
  }
  // The target is the nearest chaser wherever it is; on a tie the earlier one in the list stays.
  const Vector3 position = stateMachine.transform().position();
  EnemyStateMachine* best = nullptr;
  float bestDistance = 0;
  for (const Ref<EnemyStateMachine>& chaser : chasers) {
    EnemyStateMachine& candidate = *chaser;
    const float distance = Vector3::Distance(candidate.transform().position(), position);
    if (!best || distance < bestDistance) {
      best = &candidate;
      bestDistance = distance;
    }
  }
  stateMachine.currentTarget = best;
  if (passedTimeAfterLastShot >= fireRateInterval) Shoot(stateMachine);
  passedTimeAfterLastShot += Time::deltaTime();
}

void PlayerShootingState::Shoot(PlayerStateMachine& stateMachine) {
  stateMachine.currentEquippedObject->fireAction.Invoke(stateMachine.transform().rotation());
  UIManager::Instance->Vibrate(kShotVibrationMs);
  passedTimeAfterLastShot = 0;
}

}  // namespace evac
