// Gun mode, not firing: movement is left to PlayerMovement; every frame the state looks for the
// nearest enemy within the attack radius and starts firing at it outside the safe area.
#pragma once

#include <cstddef>
#include <vector>

#include "game/player/PlayerBaseState.h"

namespace evac {

class Collider;
class EnemyStateMachine;

class PlayerRunWithGunState : public PlayerBaseState {
 public:
  void EnterState(PlayerStateMachine& stateMachine) override;
  void UpdateState(PlayerStateMachine& stateMachine) override;
  // Sizes the per-frame lists for a level of `zombies` zombies, at load.
  void Reserve(size_t zombies);

 private:
  std::vector<Collider*> hits_;  // reused every frame; holds nothing between frames
  // The chasers' addresses in order, for a lookup per hit in log time (reused likewise).
  std::vector<const EnemyStateMachine*> chasersSorted_;
};

}  // namespace evac
