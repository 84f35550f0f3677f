// A zombie's death, final for the rest of the level: the effects play, the body hides, its
// volumes switch off, the death is announced and its bill of money jumps out.
#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "game/enemies/EnemyBaseState.h"

namespace evac {

class DeadState : public EnemyBaseState {
 public:
  void EnterState(EnemyStateMachine& stateMachine) override;
  void UpdateState(EnemyStateMachine& stateMachine) override;

  // Hides the body at once, then lives one more frame.
  Routine BeDead(Ref<EnemyStateMachine> stateMachine);
};

}  // namespace evac
