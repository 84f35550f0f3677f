// One state of a hostage's state machine. Each hostage owns its own state objects, so the
// follow state's spot is per hostage and survives between visits.
#pragma once

namespace evac {

class HostageStateMachine;

class HostageBaseState {
 public:
  virtual ~HostageBaseState() = default;
  virtual void EnterState(HostageStateMachine& stateMachine) = 0;
  virtual void UpdateState(HostageStateMachine& stateMachine) = 0;
};

}  // namespace evac
