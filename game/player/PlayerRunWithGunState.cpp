#include "game/player/PlayerRunWithGunState.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/ExactComponent.h"
#include "game/core/ProjectTags.h"
#include "game/economy/PlayerInteractions.h"
#include "game/enemies/EnemyStateMachine.h"
#include "game/player/EnemyDetector.h"
#include "game/player/PlayerMovement.h"
#include "game/player/PlayerShootingState.h"
#include "game/player/PlayerStateMachine.h"

namespace evac {

void PlayerRunWithGunState::EnterState(PlayerStateMachine& stateMachine) {
  stateMachine.currentTarget = nullptr;
  stateMachine.enemyDetector->SetEnabled(true);
  Animator& animator = *stateMachine._animator;
  animator.SetLayerWeight(ProjectTags::ANIMATOR_SWORD_BOTTOM, 0);
  animator.SetLayerWeight(ProjectTags::ANIMATOR_SWORD_TOP, 0);
  stateMachine._playerMover->isGunModeActive = false;
}

void PlayerRunWithGunState::Reserve(size_t zombies) {
  chasersSorted_.reserve(zombies);
  // A zombie has a couple of bodies on the zombies' layer.
  hits_.reserve(2 * zombies);
}

void PlayerRunWithGunState::UpdateState(PlayerStateMachine& stateMachine) {
  const Vector3 position = stateMachine.transform().position();
  Physics::OverlapSphere(position, stateMachine.attackRadius, stateMachine.enemyLayer, hits_);
  // Only a chaser is a target: the firing state gives up as soon as no zombie chases, so a
  // zombie merely standing in reach would flip the two states every frame. Nearest wins; on a
  // tie the one the query returned first stays.
  const std::vector<Ref<EnemyStateMachine>>& chasers = stateMachine.enemyDetector->chasingZombies;
  EnemyStateMachine* best = nullptr;
  float bestDistance = 0;
  chasersSorted_.clear();
  if (!hits_.empty()) {
    for (const Ref<EnemyStateMachine>& e : chasers) chasersSorted_.push_back(e.Get());
    std::sort(chasersSorted_.begin(), chasersSorted_.end());
  }
  for (Collider* hit : hits_) {
    EnemyStateMachine* enemy = ExactComponentInParent<EnemyStateMachine>(hit->gameObject());
    if (!enemy || !std::binary_search(chasersSorted_.begin(), chasersSorted_.end(), enemy)) continue;
    const float distance = Vector3::Distance(hit->transform().position(), position);
    if (!best || distance < bestDistance) {
      best = enemy;
      bestDistance = distance;
    }
  }
  hits_.clear();
  if (best) stateMachine.currentTarget = best;

  const bool onSafeArea = stateMachine.playerInteractions->isOnSafeArea;
  if (stateMachine.currentTarget && !onSafeArea) {
    stateMachine.SwitchState(*stateMachine.ShootingState);
    return;
  }
  if (onSafeArea) {
    Animator& animator = *stateMachine._animator;
    animator.SetLayerWeight(ProjectTags::ANIMATOR_FULL_BODY, 1);
    animator.SetLayerWeight(ProjectTags::ANIMATOR_SWORD_BOTTOM, 0);
    animator.SetLayerWeight(ProjectTags::ANIMATOR_SWORD_TOP, 0);
    animator.SetLayerWeight(ProjectTags::ANIMATOR_GUN_TOP, 0);
    animator.SetLayerWeight(ProjectTags::ANIMATOR_GUN_BOTTOM, 0);
  }
}

}  // namespace evac
