// A zombie's reaction to a bullet: the hit effect plays on every entry; the agent stays stopped
// at the end (chasing restarts it, patrol switches it off).
#pragma once

#include "game/enemies/HitReactionState.h"

namespace evac {

class GetShotState : public HitReactionState {
 public:
  void EnterState(EnemyStateMachine& stateMachine) override;
  void UpdateState(EnemyStateMachine& stateMachine) override;
};

}  // namespace evac
