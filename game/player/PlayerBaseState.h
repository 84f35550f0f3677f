// One state of the character's state machine. States are plain objects owned by the machine
// for its whole life; they keep their own fields between visits.
#pragma once

namespace evac {

class PlayerStateMachine;

class PlayerBaseState {
 public:
  virtual ~PlayerBaseState() = default;
  // Called once each time the state becomes current (also when it already was).
  virtual void EnterState(PlayerStateMachine& stateMachine) = 0;
  // Called once per frame while the state is current.
  virtual void UpdateState(PlayerStateMachine& stateMachine) = 0;
};

}  // namespace evac
