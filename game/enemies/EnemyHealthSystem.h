// A zombie's health, its bar over the body (shown for 4 s after each hit) and the damage taken
// once per hit reaction: the character's equipped weapon's, or a drone gun's for its bullets.
#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineReserve.h"

namespace evac {

template <class T>
class TypeBuilder;
class DroneStateMachine;
class EnemyStateMachine;
class GameObject;
class PlayerStateMachine;
class Slider;

class EnemyHealthSystem : public Behaviour {
 public:
  static constexpr float kBarSeconds = 4;

  Ref<EnemyStateMachine> _stateMachine;
  Ref<PlayerStateMachine> _playerStateMachine;
  float health = 10;  // authored start; current during play
  Ref<GameObject> healthCanvas;
  Ref<Slider> slider;
  bool healthUIBeingShown = false;

  void Awake() override;
  void Start() override;

  // Called by its own zombie's hit reaction (not through onZombieGotHit: every zombie listening
  // to every other zombie's hits cost a crowd a call per zombie per hit); another zombie's
  // machine is ignored.
  void DecreaseHealth(EnemyStateMachine* enemyStateMachine, DroneStateMachine* droneStateMachine);
  Routine ShowHealthForSeconds();

  static void Reflect(TypeBuilder<EnemyHealthSystem>& t);

 private:
  RoutineReserve barFrames_;  // a bar timer per zombie ready, so a hit never asks the heap
};

}  // namespace evac
