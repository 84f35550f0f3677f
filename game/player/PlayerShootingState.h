// Gun mode, firing: aims at the nearest chaser and fires the equipped gun at its rate while
// PlayerMovement turns the character to the target; gives up in the safe area or when nobody
// chases the character any more.
#pragma once

#include "game/player/PlayerBaseState.h"

namespace evac {

class PlayerShootingState : public PlayerBaseState {
 public:
  static constexpr int kShotVibrationMs = 5;

  float fireRateInterval = 0;         // [Units: s] copied from the gun on entering
  float passedTimeAfterLastShot = 0;  // [Units: s]

  void EnterState(PlayerStateMachine& stateMachine) override;
  void UpdateState(PlayerStateMachine& stateMachine) override;
  void Shoot(PlayerStateMachine& stateMachine);
};

}  // namespace evac
