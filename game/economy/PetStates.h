// The pet's three states: hidden and inert until adopted, waking up on adoption, and walking
// after the character on the navmesh for the rest of the level. None keeps fields.
#pragma once

namespace evac {

class PetStateMachine;

class BasePetState {
 public:
  virtual ~BasePetState() = default;
  // Called once each time the state becomes current (also when it already was).
  virtual void EnterState(PetStateMachine& stateMachine) = 0;
  // Called once per frame while the state is current.
  virtual void UpdateState(PetStateMachine& stateMachine) = 0;
};

// Every level starts here: agent, collider and animator off, model hidden.
class PetUnpurchasedState : public BasePetState {
 public:
  void EnterState(PetStateMachine& stateMachine) override;
  void UpdateState(PetStateMachine& stateMachine) override;
};

// Adoption: everything back on, then straight on to following.
class PetPurchasedState : public BasePetState {
 public:
  void EnterState(PetStateMachine& stateMachine) override;
  void UpdateState(PetStateMachine& stateMachine) override;
};

class PetFollowPlayerState : public BasePetState {
 public:
  static constexpr float kRunDistance = 0.5f;  // [Units: m] farther than this from its goal, it runs

  void EnterState(PetStateMachine& stateMachine) override;
  void UpdateState(PetStateMachine& stateMachine) override;
};

}  // namespace evac
