// Melee mode, no zombie in reach: the character runs under the joystick by itself (the
// movement component stands aside in melee mode) and waits for the cone to notice a zombie.
#pragma once

#include "game/player/PlayerBaseState.h"

namespace evac {

class PlayerRunWithSwordState : public PlayerBaseState {
 public:
  float b = 0;  // [Units: m] the height recorded on entering; the character is held at it

  void EnterState(PlayerStateMachine& stateMachine) override;
  void UpdateState(PlayerStateMachine& stateMachine) override;
};

}  // namespace evac
