// Recruits chasers: every frame, zombies within detectionRadius that belong to the phase the
// character is in are switched to chasing, up to maximumNumberOfChasers at a time. Its list is
// also the list of targets the character fires at.
#pragma once

#include <vector>

#include "engine/physics/LayerMask.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
class Collider;
class EnemyStateMachine;
class PlayerInteractions;

class EnemyDetector : public Behaviour {
 public:
  int maximumNumberOfChasers = 3;  // [Limit: >= 0]
  std::vector<Ref<EnemyStateMachine>> chasingZombies;
  float detectionRadius = 10;  // [Units: m] [Limit: >= 0]
  LayerMask enemyLayer;
  Ref<PlayerInteractions> _playerInteractions;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // A zombie that may chase this detector's character counts itself in when it wakes.
  void ExpectZombie();
  size_t expectedZombies() const noexcept { return expectedZombies_; }

  void OnZombieKilled(EnemyStateMachine* enemyStateMachine);
  void ResetPhase();

  static void Reflect(TypeBuilder<EnemyDetector>& t);

 private:
  std::vector<Collider*> hits_;  // reused every frame
  // Counts the passes that mark the listed zombies (EnemyStateMachine::chaserMark), so a zombie
  // met on several of its colliders, or already chasing, is told by a compare.
  uint32_t pass_ = 0;
  size_t expectedZombies_ = 0;
};

}  // namespace evac
