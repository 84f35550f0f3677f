// One state of a zombie's state machine. Each zombie owns its own state objects, so timers and
// flags are per zombie and survive between visits.
#pragma once

namespace evac {

class EnemyStateMachine;

class EnemyBaseState {
 public:
  virtual ~EnemyBaseState() = default;
  virtual void EnterState(EnemyStateMachine& stateMachine) = 0;
  virtual void UpdateState(EnemyStateMachine& stateMachine) = 0;
};

}  // namespace evac
