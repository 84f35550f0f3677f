// What the two hit reactions (a melee blow, a bullet) share: the zombie stands still, takes the
// character's weapon damage once on the reaction's first frame, dies at 0 health, raises its
// hit event on every living frame, and after 0.1 s goes back to patrol (a boss to chasing).
// A further hit of the same kind enters the state again without new damage or extra time.
#pragma once

#include "engine/scene/WorldEvent.h"
#include "game/enemies/EnemyBaseState.h"

namespace evac {

class DroneStateMachine;
class IEnemyComponentSender;

class HitReactionState : public EnemyBaseState {
 public:
  static constexpr float kSeconds = 0.1f;

  float timer = 0;  // [Units: s] time spent in the current reaction; not reset on entry
  IEnemyComponentSender* _enemyComponentSender = nullptr;
  bool healthDecreased = false;  // the current reaction has applied its damage

 protected:
  // The shared part of a frame; true when the reaction's time is up and the zombie recovers.
  // `drone` is the drone whose bullet hit, passed on with the hit; none for the character's.
  bool Advance(EnemyStateMachine& stateMachine, const WorldEvent<EnemyStateMachine*>& hitEvent, DroneStateMachine* drone = nullptr);
  // Ends the reaction: clears the flag and the timer and returns to patrol or chasing.
  void Recover(EnemyStateMachine& stateMachine);
};

}  // namespace evac
