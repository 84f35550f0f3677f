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
  static constexpr float kJumpReach = 3;       // [Units: m] along x and z from the body
  static constexpr float kJumpSeconds = 0.5f;  // [Units: s] the flight; no pick-up before it ends
  static constexpr int kMaxLandingDraws = 64;  // then the bill lands on the body

  Ref<GameObject> model;  // the visible bill, hidden until the drop
  Ref<EnemyStateMachine> _stateMachine;
  Ref<BoxCollider> _boxCollider;  // pick-up trigger; the collector switches it off
  Ref<BoxCollider> safeArea;  // of the object tagged "SafeArea": a landing there is always fine
  std::vector<Ref<Collider>> allPhaseColliders;  // the walkable ground, gathered at start

  void Awake() override;
  void Start() override;
  void OnTriggerEnter(Collider& other) override;

  // Shows the bill and jumps it to GetJumpPose(); its trigger comes on when it lands.
  void JumpRandomly();
  // A random point within kJumpReach of the body on phase ground and outside every cage, or
  // anywhere in the safe area; the body itself after kMaxLandingDraws rejected draws.
  Vector3 GetJumpPose();

  static void Reflect(TypeBuilder<MoneyController>& t);
};

}  // namespace evac
