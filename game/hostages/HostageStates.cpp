#include "game/hostages/HostageStates.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/Events.h"
#include "game/hostages/HostageStateMachine.h"
#include "game/hostages/PlayerQueueController.h"

namespace evac {

namespace {

// The point straight above or below `target` at the hostage's own height, so a spot or a
// boarding point authored at another height never makes the agent aim into the ground.
Vector3 AtOwnHeight(const Transform& self, const Transform& target) {
  const Vector3 p = target.position();
  return {p.x, self.position().y, p.z};
}

}  // namespace

// --- fear ----------------------------------------------------------------------------------

void InFearState::EnterState(HostageStateMachine& stateMachine) {
  _stateMachine = &stateMachine;
  stateMachine.animator->SetBool(HostageStateMachine::FEAR, true);
  NavMeshAgent& agent = *stateMachine.navMeshAgent;
  agent.SetIsStopped(true);
  agent.SetEnabled(false);
}

void InFearState::UpdateState(HostageStateMachine&) {}

// --- follow --------------------------------------------------------------------------------

void FollowPlayerState::EnterState(HostageStateMachine& stateMachine) {
  const PlayerQueueController& queue = *stateMachine._playerQueueController;
  const auto& hostages = queue.hostages;
  const auto found = std::find(hostages.begin(), hostages.end(), Ref<HostageStateMachine>(&stateMachine));
  queueSpot = Ref<Transform>();
  // A hostage that is not in the queue has no spot and stays where it is.
  if (found != hostages.end()) queueSpot = queue.SpotFor(static_cast<size_t>(found - hostages.begin()));
  NavMeshAgent& agent = *stateMachine.navMeshAgent;
  agent.SetEnabled(true);
  agent.SetIsStopped(false);
}

void FollowPlayerState::UpdateState(HostageStateMachine& stateMachine) {
  const Transform* spot = queueSpot.Get();
  if (!spot) return;
  const Transform& self = stateMachine.transform();
  const Vector3 destination = AtOwnHeight(self, *spot);
  stateMachine.navMeshAgent->SetDestination(destination);
  const float d = Vector3::Distance(self.position(), destination);
  Animator& animator = *stateMachine.animator;
  const bool run = d > kIdleDistance;
  animator.SetBool(HostageStateMachine::RUN, run);
  animator.SetBool(HostageStateMachine::IDLE, !run);
  animator.SetBool(HostageStateMachine::FEAR, false);
}

// --- to the helicopter ---------------------------------------------------------------------

void GoToHeliState::EnterState(HostageStateMachine&) {}

void GoToHeliState::UpdateState(HostageStateMachine& stateMachine) {
  const Transform& self = stateMachine.transform();
  const Vector3 destination = AtOwnHeight(self, *stateMachine.getInHeliPoint);
  stateMachine.navMeshAgent->SetDestination(destination);
  // destination shares the hostage's height, so this distance is the horizontal one
  if (Vector3::Distance(self.position(), destination) < kBoardingDistance)
    stateMachine.SwitchHostageState(*stateMachine.LeaveAreaState);
}

// --- saved ---------------------------------------------------------------------------------

void LeaveAreaState::EnterState(HostageStateMachine& stateMachine) {
  if (Events::onHostageSaved.HasSubscribers()) Events::onHostageSaved.Raise(&stateMachine);
  stateMachine.gameObject().SetActive(false);
}

void LeaveAreaState::UpdateState(HostageStateMachine&) {}

}  // namespace evac
