/*
 * Takes a dying zombie out of play in one pass on entry, then only keeps its body upright.
 * Navigation and colliders are off before the death event is raised, so subscribers find a zombie
 * that no longer moves or blocks. Nothing here switches to another state.
 */
#include "game/enemies/DeadState.h"

#include "engine/anim/Animator.h"
#include "engine/math/Quaternion.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/ExactComponent.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/Events.h"
#include "game/economy/MoneyController.h"
#include "game/enemies/EnemyMaterialActions.h"
#include "game/enemies/EnemyStateMachine.h"
#include "game/enemies/IEnemyComponentSender.h"

namespace evac {

void DeadState::EnterState(EnemyStateMachine& stateMachine) {
  stateMachine.balls->Play();
  stateMachine.bloodPool->Play();
  Deref(Deref(stateMachine.sender()).GetNavmesh()).SetEnabled(false);
  stateMachine.colliderObj->SetActive(false);
  stateMachine.StartCoroutine(BeDead(&stateMachine));
  stateMachine.physicsCollider->SetEnabled(false);
  // The zombie greys itself first-hand; the event is for the rest (the detector, the sounds).
  auto* looks = ExactComponent<EnemyMaterialActions>(stateMachine.gameObject());
  // A disabled look component is passed over, so such a zombie is not greyed.
  if (looks && looks->isActiveAndEnabled()) looks->CharacterIsDead(&stateMachine);
  if (Events::onEnemyIsDead.HasSubscribers()) Events::onEnemyIsDead.Raise(&stateMachine);
  stateMachine._moneyController->JumpRandomly();
}

void DeadState::UpdateState(EnemyStateMachine& stateMachine) {
  // Once upright it stays so; setting it again each frame would only mark the body moved.
  Transform& self = stateMachine.transform();
  const Quaternion q = self.rotation();
  // The comparison is exact, with no tolerance: even a slight tilt is replaced by the identity
  // rotation.
  if (q.x == 0 && q.y == 0 && q.z == 0 && q.w == 1) return;
  self.SetRotation(Quaternion::identity());
}

// The reference is taken by value so that the coroutine frame keeps its own copy across the wait.
// The animator and model are switched off before that wait.
Routine DeadState::BeDead(Ref<EnemyStateMachine> stateMachine) {
  Deref(Deref(stateMachine->sender()).GetAnimator()).SetEnabled(false);
  stateMachine->model->SetActive(false);
  co_await NextFrame();
}

}  // namespace evac
