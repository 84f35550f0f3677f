// A hostage's brain: one object of each of its four states (fear, follow, go to the
// helicopter, leave), the current one, and the engine parts and level objects they work with.
#pragma once

#include <memory>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
class Animator;
class BoxCollider;
class FollowPlayerState;
class GoToHeliState;
class HostageBaseState;
class InFearState;
class LeaveAreaState;
class NavMeshAgent;
class PlayerQueueController;
class Transform;

class HostageStateMachine : public Behaviour {
 public:
  // Animator bool parameters.
  static int FEAR;
  static int RUN;
  static int IDLE;

  HostageStateMachine();
  ~HostageStateMachine() override;

  HostageBaseState* CurrentState = nullptr;
  Ref<Animator> animator;          // the first among the hostage's children
  Ref<NavMeshAgent> navMeshAgent;  // on the same object
  Ref<BoxCollider> collider;       // on the same object
  Ref<Transform> player;           // of the object tagged "Player"
  Ref<PlayerQueueController> _playerQueueController;  // on the character's object
  Ref<Transform> getInHeliPoint;   // authored: where at the helicopter this hostage boards

  std::unique_ptr<evac::InFearState> InFearState;
  std::unique_ptr<evac::FollowPlayerState> FollowPlayerState;
  std::unique_ptr<evac::GoToHeliState> GoToHeliState;
  std::unique_ptr<evac::LeaveAreaState> LeaveAreaState;

  void Awake() override;
  void Start() override;
  void Update() override;

  // Stores the state, then enters it (again, when it is already current).
  void SwitchHostageState(HostageBaseState& state);
  // The current state's class name; empty before the hostage starts.
  const char* currentStateName() const;

  static void Reflect(TypeBuilder<HostageStateMachine>& t);
};

}  // namespace evac
