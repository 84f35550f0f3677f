// A zombie's reaction to a bullet: the hit effect plays on every entry; the agent stays stopped
// at the end (chasing restarts it, patrol switches it off).
#pragma once

#include "engine/scene/Ref.h"
#include "game/enemies/HitReactionState.h"

namespace evac {

class WeaponController;

class GetShotState : public HitReactionState {
 public:
  void EnterState(EnemyStateMachine& stateMachine) override;
  void UpdateState(EnemyStateMachine& stateMachine) override;

  // The drone gun whose bullet hit last; empty when the character's did. Its damage is dealt.
  Ref<WeaponController> droneGun;
};

}  // namespace evac
