#include "game/player/PlayerDeadState.h"

#include "engine/anim/Animator.h"
#include "game/core/UIManager.h"
#include "game/player/PlayerMeleeState.h"
#include "game/player/PlayerStateMachine.h"

namespace evac {

void PlayerDeadState::EnterState(PlayerStateMachine& stateMachine) {
  // A disabled animator holds its pose: the body freezes where it fell.
  stateMachine._animator->SetEnabled(false);
  UIManager::Instance->LevelFailed();
  stateMachine.MeleeState->SubscribeEventToAxeSwing();
}

void PlayerDeadState::UpdateState(PlayerStateMachine&) {}

}  // namespace evac
