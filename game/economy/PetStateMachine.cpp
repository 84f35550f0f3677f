/*
 * Owns one instance of each pet state and forwards each frame to the current one. Start enters the
 * unpurchased state; the purchase zone later switches to the purchased one, which moves on to
 * following by itself. The states keep no data, so what they work on lives here and is passed in
 * as the machine.
 */
#include "game/economy/PetStateMachine.h"

#include "engine/anim/Animator.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "game/core/ProjectTags.h"
#include "game/economy/PetStates.h"

namespace evac {

// Inside the class these names mean the members, so the types need the evac:: prefix.
PetStateMachine::PetStateMachine()
    : PetFollowPlayerState(std::make_unique<evac::PetFollowPlayerState>()),
      PetUnpurchasedState(std::make_unique<evac::PetUnpurchasedState>()),
      PetPurchasedState(std::make_unique<evac::PetPurchasedState>()) {}

// Defined here because the unique_ptr members need the complete state types to delete them.
PetStateMachine::~PetStateMachine() = default;

void PetStateMachine::Awake() { player = &Deref(GameObject::FindWithTag(Tags::kPlayer)).transform(); }

void PetStateMachine::Start() { SwitchPetState(*PetUnpurchasedState); }

void PetStateMachine::Update() {
  if (CurrentState) CurrentState->UpdateState(*this);
}

void PetStateMachine::SwitchPetState(BasePetState& petState) {
  // Set before EnterState, which may itself switch. Purchased enters Follow from inside its own
  // EnterState; assigning afterwards would put Purchased back, whose UpdateState does nothing.
  CurrentState = &petState;
  petState.EnterState(*this);
}

std::string PetStateMachine::currentStateName() const {
  if (!CurrentState) return "";
  if (CurrentState == PetUnpurchasedState.get()) return "PetUnpurchasedState";
  if (CurrentState == PetPurchasedState.get()) return "PetPurchasedState";
  if (CurrentState == PetFollowPlayerState.get()) return "PetFollowPlayerState";
  return "";
}

void PetStateMachine::Reflect(TypeBuilder<PetStateMachine>& t) {
  t.ReadOnly<std::string>("CurrentState", &PetStateMachine::currentStateName);
  t.Field("player", &PetStateMachine::player).State();
  t.Field("model", &PetStateMachine::model);
  t.Field("animator", &PetStateMachine::animator);
  t.Field("_navmeshAgent", &PetStateMachine::_navmeshAgent);
  t.Field("_boxCollider", &PetStateMachine::_boxCollider);
  t.Field("offSet", &PetStateMachine::offSet);
  // The animator's "Run" as last set, for probes.
  t.ReadOnly<bool>("Run", [](const PetStateMachine& m) { return m.animator->GetBool(RUN); });
}

}  // namespace evac
