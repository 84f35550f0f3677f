// The four states of a hostage: cowering in its cage, following its spot in the character's
// queue, walking to its boarding point at the helicopter, and saved (gone from the level).
#pragma once

#include "engine/scene/Ref.h"
#include "game/hostages/HostageBaseState.h"

namespace evac {

class Transform;

class InFearState : public HostageBaseState {
 public:
  HostageStateMachine* _stateMachine = nullptr;  // the machine that last entered the state

  void EnterState(HostageStateMachine& stateMachine) override;
  void UpdateState(HostageStateMachine& stateMachine) override;
};

class FollowPlayerState : public HostageBaseState {
 public:
  // [Units: m] farther than this from its spot the hostage runs, otherwise it idles.
  static constexpr float kIdleDistance = 0.5f;

  Ref<Transform> queueSpot;  // this hostage's spot behind the character; empty until assigned

  void EnterState(HostageStateMachine& stateMachine) override;
  void UpdateState(HostageStateMachine& stateMachine) override;
};

class GoToHeliState : public HostageBaseState {
 public:
  // [Units: m] horizontal distance to the boarding point at which the hostage is saved.
  static constexpr float kBoardingDistance = 0.5f;

  void EnterState(HostageStateMachine& stateMachine) override;
  void UpdateState(HostageStateMachine& stateMachine) override;
};

class LeaveAreaState : public HostageBaseState {
 public:
  void EnterState(HostageStateMachine& stateMachine) override;
  void UpdateState(HostageStateMachine& stateMachine) override;
};

}  // namespace evac
