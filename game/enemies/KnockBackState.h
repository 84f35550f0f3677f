// A zombie's reaction to a melee blow: its body collider turns solid (the blow's only physical
// effect) and the navigation agent is let go again when the reaction ends.
#pragma once

#include "game/enemies/HitReactionState.h"

namespace evac {

class KnockBackState : public HitReactionState {
 public:
  void EnterState(EnemyStateMachine& stateMachine) override;
  void UpdateState(EnemyStateMachine& stateMachine) override;
};

}  // namespace evac
