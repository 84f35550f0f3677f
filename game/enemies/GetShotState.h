// A zombie's reaction to a bullet: the hit effect plays, damage is taken once, and after 0.1 s the zombie goes back to patrol (a boss to chasing).
#pragma once

#include "engine/scene/Ref.h"
#include "game/enemies/EnemyBaseState.h"

namespace evac {

class IEnemyComponentSender;

class GetShotState : public EnemyBaseState {
 public:
  static constexpr float kSeconds = 0.1f;

  float timer = 0;  // [Units: s] time spent in the current reaction
  IEnemyComponentSender* _enemyComponentSender = nullptr;
  bool healthDecreased = false;  // the current reaction has applied its damage

  void EnterState(EnemyStateMachine& stateMachine) override;
  void UpdateState(EnemyStateMachine& stateMachine) override;
};

}  // namespace evac
