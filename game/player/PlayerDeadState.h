// Defeat: the model freezes, the level-failed screen opens and the melee blows stop. No state
// follows; the level is reloaded from the failed screen.
#pragma once

#include "game/player/PlayerBaseState.h"

namespace evac {

class PlayerDeadState : public PlayerBaseState {
 public:
  void EnterState(PlayerStateMachine& stateMachine) override;
  void UpdateState(PlayerStateMachine& stateMachine) override;
};

}  // namespace evac
