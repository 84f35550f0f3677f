// The adoptable pet: hidden until adopted at its purchase zone, then it walks after the
// character on the navmesh, keeping a fixed offset, running while it is more than half a metre
// from its goal. Nothing of it is kept: every level starts with the pet not adopted.
#pragma once

#include <memory>
#include <string>

#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
class Animator;
class BasePetState;
class BoxCollider;
class GameObject;
class NavMeshAgent;
class PetFollowPlayerState;
class PetPurchasedState;
class PetUnpurchasedState;
class Transform;

class PetStateMachine : public Behaviour {
 public:
  static constexpr const char* RUN = "Run";  // the animator's bool parameter

  PetStateMachine();
  ~PetStateMachine() override;

  BasePetState* CurrentState = nullptr;
  std::unique_ptr<evac::PetFollowPlayerState> PetFollowPlayerState;
  std::unique_ptr<evac::PetUnpurchasedState> PetUnpurchasedState;
  std::unique_ptr<evac::PetPurchasedState> PetPurchasedState;

  Ref<Transform> player;  // the object tagged "Player", found when created
  Ref<GameObject> model;  // the visible body
  Ref<Animator> animator;
  Ref<NavMeshAgent> _navmeshAgent;
  Ref<BoxCollider> _boxCollider;
  Vector3 offSet;  // [Units: m] the pet walks to the character's position minus this

  void Awake() override;
  void Start() override;
  void Update() override;

  void SwitchPetState(BasePetState& petState);
  // "PetFollowPlayerState", ... (empty before the first state), for probes.
  std::string currentStateName() const;

  static void Reflect(TypeBuilder<PetStateMachine>& t);
};

}  // namespace evac
