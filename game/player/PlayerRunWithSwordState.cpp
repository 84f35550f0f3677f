/*
 * Switches the animator to full-body running on entry, then leaves each frame's movement to the
 * shared run step at the height taken on entry.
 */
#include "game/player/PlayerRunWithSwordState.h"

#include "engine/anim/Animator.h"
#include "game/core/ProjectTags.h"
#include "game/player/PlayerMovement.h"
#include "game/player/PlayerStateMachine.h"

namespace evac {

void PlayerRunWithSwordState::EnterState(PlayerStateMachine& stateMachine) {
  Animator& animator = *stateMachine._animator;
  // The melee state leaves both sword layers at 1, so they are cleared here.
  animator.SetLayerWeight(ProjectTags::ANIMATOR_SWORD_BOTTOM, 0);
  animator.SetLayerWeight(ProjectTags::ANIMATOR_SWORD_TOP, 0);
  animator.SetLayerWeight(ProjectTags::ANIMATOR_FULL_BODY, 1);
  animator.SetLayerWeight(ProjectTags::ANIMATOR_GUN_TOP, 0);
  b = stateMachine.transform().position().y;
}

void PlayerRunWithSwordState::UpdateState(PlayerStateMachine& stateMachine) {
  PlayerMovement::RunStep(stateMachine, b);
}

}  // namespace evac
