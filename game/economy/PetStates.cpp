/*
 * Switches the pet's parts on or off as a group and steers it once it is adopted. Entering the
 * purchased state wakes the parts and passes straight on to following, which sends the agent a new
 * goal every frame.
 */
#include "game/economy/PetStates.h"

#include "engine/anim/Animator.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/economy/PetStateMachine.h"

namespace evac {

namespace {
void SwitchPet(PetStateMachine& pet, bool on) {
  pet._navmeshAgent->SetEnabled(on);
  pet._boxCollider->SetEnabled(on);
  pet.animator->SetEnabled(on);
  pet.model->SetActive(on);
}
}  // namespace

void PetUnpurchasedState::EnterState(PetStateMachine& stateMachine) { SwitchPet(stateMachine, false); }

void PetUnpurchasedState::UpdateState(PetStateMachine&) {}

void PetPurchasedState::EnterState(PetStateMachine& stateMachine) {
  SwitchPet(stateMachine, true);
  // Comes after SwitchPet, because following starts by releasing the agent, which has to be
  // enabled by then.
  stateMachine.SwitchPetState(*stateMachine.PetFollowPlayerState);
}

void PetPurchasedState::UpdateState(PetStateMachine&) {}

void PetFollowPlayerState::EnterState(PetStateMachine& stateMachine) { stateMachine._navmeshAgent->SetIsStopped(false); }

void PetFollowPlayerState::UpdateState(PetStateMachine& stateMachine) {
  // The offset is in world axes and does not turn with the character: at (4, 0, 6) with an offSet
  // of (0, 0, 1) the goal is (4, 0, 5).
  const Vector3 goal = stateMachine.player->position() - stateMachine.offSet;
  stateMachine._navmeshAgent->SetDestination(goal);
  Animator& animator = *stateMachine.animator;
  animator.SetBool(PetStateMachine::RUN, true);
  // Exactly kRunDistance counts as arrived, so the run set above is taken back.
  if (Vector3::Distance(stateMachine.transform().position(), goal) <= kRunDistance)
    animator.SetBool(PetStateMachine::RUN, false);
}

}  // namespace evac
