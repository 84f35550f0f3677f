#include "game/player/PlayerMeleeState.h"

#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"
#include "game/core/Events.h"
#include "game/core/ProjectTags.h"
#include "game/core/UIManager.h"
#include "game/enemies/EnemyStateMachine.h"
#include "game/enemies/KnockBackState.h"
#include "game/player/ConiInteractions.h"
#include "game/player/PlayerMovement.h"
#include "game/player/PlayerRunWithSwordState.h"
#include "game/player/PlayerStateMachine.h"

namespace evac {

void PlayerMeleeState::EnterState(PlayerStateMachine& stateMachine) {
  owner_ = &stateMachine;
  b = stateMachine.transform().position().y;
  Animator& animator = *stateMachine._animator;
  animator.SetLayerWeight(ProjectTags::ANIMATOR_SWORD_BOTTOM, 1);
  animator.SetLayerWeight(ProjectTags::ANIMATOR_SWORD_TOP, 1);
  animator.SetLayerWeight(ProjectTags::ANIMATOR_FULL_BODY, 0);
  animator.SetLayerWeight(ProjectTags::ANIMATOR_GUN_TOP, 0);
  if (stateMachine.coniInteractions->stillCollidingWithEnemies) AttackWithAxe(stateMachine);
  // Tied to the machine: a level unloaded mid-fight takes this handler off the bus with it.
  Events::onSwordSwang.Subscribe(this, &PlayerMeleeState::MakeAttack, stateMachine);
  _stateMachine = &stateMachine;
}

void PlayerMeleeState::UpdateState(PlayerStateMachine& stateMachine) {
  const bool inReach = stateMachine.coniInteractions->stillCollidingWithEnemies;
  if (!inReach) {
    if (coroutineRunning) stateMachine.StopCoroutine(swingCoroutine);
    SubscribeEventToAxeSwing();
    // The rest of this update still runs: the character takes this frame's step from here.
    stateMachine.SwitchState(*stateMachine.RunWithSwordState);
  }
  if (inReach && !coroutineRunning) swingCoroutine = stateMachine.StartCoroutine(SwingAxe(&stateMachine));
  PlayerMovement::RunStep(stateMachine, b);
}

void PlayerMeleeState::AttackWithAxe(PlayerStateMachine& stateMachine) {
  swingCoroutine = stateMachine.StartCoroutine(SwingAxe(&stateMachine));
}

Routine PlayerMeleeState::SwingAxe(Ref<PlayerStateMachine> stateMachine) {
  stateMachine->_animator->Play("pMelee");
  co_await WaitForSeconds(kSwingSeconds);
}

void PlayerMeleeState::MakeAttack() {
  // Hosted by the UIManager so that leaving the melee state does not cut a blow short.
  UIManager::Instance->StartCoroutine(AxeSwang(owner_));
}

Routine PlayerMeleeState::AxeSwang(Ref<PlayerStateMachine> owner) {
  PlayerMeleeState* self = owner->MeleeState.get();
  self->_coniInteractions = Deref(GameObject::FindWithTag(Tags::kConi)).GetComponent<ConiInteractions>();
  self->_stateMachine = Deref(GameObject::FindWithTag(Tags::kPlayer)).GetComponent<PlayerStateMachine>();
  self->coroutineRunning = true;
  self->_coniInteractions->GetNearbyEnemiesToHit(self->_enemyStateMachines);
  if (!self->_enemyStateMachines.empty()) UIManager::Instance->Vibrate(kBlowVibrationMs);
  // An enemy listed once per collider in reach is knocked back once per collider.
  for (const Ref<EnemyStateMachine>& enemy : self->_enemyStateMachines)
    enemy->SwitchEnemyState(*enemy->KnockBackState);
  co_await WaitForSeconds(kFollowUpSeconds);
  // The level may have gone during the wait; the machine (and with it this state) is re-read.
  self = owner->MeleeState.get();
  self->AttackWithAxe(*self->_stateMachine);
  self->coroutineRunning = false;
}

void PlayerMeleeState::SubscribeEventToAxeSwing() {
  // Without an owner the state was never entered, so nothing of it is on the bus.
  if (PlayerStateMachine* owner = owner_.Get()) Events::onSwordSwang.Unsubscribe(this, &PlayerMeleeState::MakeAttack, *owner);
}

}  // namespace evac
