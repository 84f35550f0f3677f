// The melee cone in front of the character: its trigger volume starts the melee state when a
// zombie enters it, and the 1.7 m sphere around it is the reach of every blow.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
class Collider;
class EnemyStateMachine;

class ConiInteractions : public Behaviour {
 public:
  static constexpr float kReach = 1.7f;  // [Units: m] around the cone object's position

  bool stillCollidingWithEnemies = false;  // a "Zombie" collider is within reach this frame

  void OnTriggerEnter(Collider& other) override;
  void Start() override;
  void Update() override;

  void CheckConicArea();
  // One entry per "Zombie" collider within reach, in query order (an enemy with two such
  // colliders is listed twice).
  void GetNearbyEnemiesToHit(std::vector<Ref<EnemyStateMachine>>& enemies);

  static void Reflect(TypeBuilder<ConiInteractions>& t);

 private:
  std::vector<Collider*> hits_;  // reused by the per-frame check
  uint32_t layers_ = 0xffffffffu;  // where "Zombie" colliders are looked for
};

}  // namespace evac
