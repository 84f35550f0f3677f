// The drone's three states: inert until bought, following the character while it looks for a
// zombie, and attacking, which fires the drone's guns in volleys while the character itself is
// shooting at a target outside the safe area. The machine owns one object of each for its life.
#pragma once

namespace evac {

class DroneStateMachine;

class BaseDroneState {
 public:
  virtual ~BaseDroneState() = default;
  // Called once each time the state becomes current (also when it already was).
  virtual void EnterState(DroneStateMachine& stateMachine) = 0;
  // Called once per frame while the state is current.
  virtual void UpdateState(DroneStateMachine& stateMachine) = 0;
};

// Not bought yet: the drone stays where the scene put it.
class DroneUnpurchasedState : public BaseDroneState {
 public:
  void EnterState(DroneStateMachine& stateMachine) override;
  void UpdateState(DroneStateMachine& stateMachine) override;
};

class DroneFollowState : public BaseDroneState {
 public:
  static constexpr float kLevelOffDelay = 1;    // [Units: s] in the state before it levels off
  static constexpr float kLevelOffRate = 100;   // [Units: deg/s] back to upright, facing +z

  float passedTimeBeforeRotationUpdate = 0;  // [Units: s] since the state was entered

  void EnterState(DroneStateMachine& stateMachine) override;
  void UpdateState(DroneStateMachine& stateMachine) override;
};

class DroneAttackState : public BaseDroneState {
 public:
  static constexpr float kAimRate = 300;  // [Units: deg/s] body and muzzles towards the target

  float secondsAfterLastAttack = 0;  // [Units: s] since the last volley

  void EnterState(DroneStateMachine& stateMachine) override;
  void UpdateState(DroneStateMachine& stateMachine) override;
};

}  // namespace evac
