// The bill a zombie carries: hidden until the zombie dies, then it jumps to a landing point on
// phase ground (never into a cage unless in the safe area) and waits to be picked up.
#pragma once

#include <vector>

#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
class BoxCollider;
class Collider;
class EnemyStateMachine;
class GameObject;

class MoneyController : public Behaviour {
 public:
  static constexpr float kJumpReach = 3;     // [Units: m] along x and z from the body
  static constexpr int kMaxLandingDraws = 64;  // then the bill lands on the body

  Ref<GameObject> model;
  Ref<EnemyStateMachine> _stateMachine;
  Ref<BoxCollider> _boxCollider;  // pick-up trigger; the collector switches it off
  Ref<BoxCollider> safeArea;
  std::vector<Ref<Collider>> allPhaseColliders;

  void Awake() override;
  void Start() override;
  void OnTriggerEnter(Collider& other) override;

  void JumpRandomly();
  Vector3 GetJumpPose();

  static void Reflect(TypeBuilder<MoneyController>& t);
};

}  // namespace evac
