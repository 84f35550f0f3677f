/*
 * Runs one hostage by passing each Update to its current state object. Awake gathers the parts the
 * states reach through the machine, Start enters the fear state, and later changes go through
 * SwitchHostageState, called by the cage or by a state itself. The machine owns its state objects,
 * so CurrentState is a plain pointer to one of them.
 */
#include "game/hostages/HostageStateMachine.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/ProjectTags.h"
#include "game/hostages/HostageStates.h"
#include "game/hostages/PlayerQueueController.h"

namespace evac {

// The parameter names are hashed once for all hostages, and the states pass these ids to the
// animator.
int HostageStateMachine::FEAR = Animator::StringToHash("Fear");
int HostageStateMachine::RUN = Animator::StringToHash("Run");
int HostageStateMachine::IDLE = Animator::StringToHash("Idle");

// The evac:: prefix is needed because each member has the same name as its type, and inside the
// class the plain name means the member.
HostageStateMachine::HostageStateMachine()
    : InFearState(std::make_unique<evac::InFearState>()),
      FollowPlayerState(std::make_unique<evac::FollowPlayerState>()),
      GoToHeliState(std::make_unique<evac::GoToHeliState>()),
      LeaveAreaState(std::make_unique<evac::LeaveAreaState>()) {}

// Defined here because destroying the unique_ptr members needs the complete state types, which the
// header only declares.
HostageStateMachine::~HostageStateMachine() = default;

void HostageStateMachine::Awake() {
  animator = GetComponentInChildren<Animator>();
  navMeshAgent = GetComponent<NavMeshAgent>();
  collider = GetComponent<BoxCollider>();
  GameObject& character = Deref(GameObject::FindWithTag(Tags::kPlayer));
  player = &character.transform();
  _playerQueueController = character.GetComponent<PlayerQueueController>();
}

// Entering fear uses the animator and the agent, so it waits until Awake has found them.
void HostageStateMachine::Start() { SwitchHostageState(*InFearState); }

void HostageStateMachine::Update() {
  if (CurrentState) CurrentState->UpdateState(*this);
}

// CurrentState is set before EnterState runs, so a switch made from inside EnterState would not be
// overwritten on return.
void HostageStateMachine::SwitchHostageState(HostageBaseState& state) {
  CurrentState = &state;
  state.EnterState(*this);
}

// The state is recognised by its address, so only the objects this machine owns get a name.
const char* HostageStateMachine::currentStateName() const {
  const HostageBaseState* s = CurrentState;
  if (!s) return "";
  if (s == InFearState.get()) return "InFearState";
  if (s == FollowPlayerState.get()) return "FollowPlayerState";
  if (s == GoToHeliState.get()) return "GoToHeliState";
  if (s == LeaveAreaState.get()) return "LeaveAreaState";
  return "";
}

void HostageStateMachine::Reflect(TypeBuilder<HostageStateMachine>& t) {
  t.ReadOnly<std::string>("CurrentState", [](const HostageStateMachine& m) { return std::string(m.currentStateName()); });
  t.Field("animator", &HostageStateMachine::animator).State();
  t.Field("navMeshAgent", &HostageStateMachine::navMeshAgent).State();
  t.Field("collider", &HostageStateMachine::collider).State();
  t.Field("player", &HostageStateMachine::player).State();
  t.Field("_playerQueueController", &HostageStateMachine::_playerQueueController).State();
  t.Field("getInHeliPoint", &HostageStateMachine::getInHeliPoint);
  // Scenario and inspector view of the follow state's spot.
  t.ReadOnly<Ref<Transform>>("queueSpot", [](const HostageStateMachine& m) { return m.FollowPlayerState->queueSpot; });
  // The animator's bools as the states last set them.
  t.ReadOnly<bool>("Fear", [](const HostageStateMachine& m) { return m.animator->GetBool(FEAR); });
  t.ReadOnly<bool>("Run", [](const HostageStateMachine& m) { return m.animator->GetBool(RUN); });
  t.ReadOnly<bool>("Idle", [](const HostageStateMachine& m) { return m.animator->GetBool(IDLE); });
}

}  // namespace evac
