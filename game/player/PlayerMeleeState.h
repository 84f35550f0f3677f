// Melee mode, zombies in reach: keeps the swing animation going and, on each blow event of the
// animation, knocks back every zombie within reach of the cone; the character keeps running
// under the joystick meanwhile.
#pragma once

#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "game/player/PlayerBaseState.h"

namespace evac {

class ConiInteractions;
class EnemyStateMachine;

class PlayerMeleeState : public PlayerBaseState {
 public:
  static constexpr float kSwingSeconds = 0.5f;      // [Units: s]
  static constexpr float kFollowUpSeconds = 0.25f;  // [Units: s] from a blow to the next swing
  static constexpr int kBlowVibrationMs = 10;

  RoutineHandle swingCoroutine;  // the swing started last, hosted by the machine
  std::vector<Ref<EnemyStateMachine>> _enemyStateMachines;  // struck by the latest blow
  float b = 0;  // [Units: m] the height recorded on entering
  Ref<PlayerStateMachine> _stateMachine;
  bool coroutineRunning = false;  // from the start of a blow until its follow-up swing
  Ref<ConiInteractions> _coniInteractions;

  void EnterState(PlayerStateMachine& stateMachine) override;
  void UpdateState(PlayerStateMachine& stateMachine) override;

  void AttackWithAxe(PlayerStateMachine& stateMachine);
  void MakeAttack();
  // Removes MakeAttack from onSwordSwang (the name is historical: it unsubscribes).
  void SubscribeEventToAxeSwing();

 private:
  // Routines take handles by value: the swing lives on the machine, the blow on the UIManager,
  // which outlives the level, so the blow re-reads the machine after its wait.
  Routine SwingAxe(Ref<PlayerStateMachine> stateMachine);
  static Routine AxeSwang(Ref<PlayerStateMachine> owner);
  Ref<PlayerStateMachine> owner_;  // the machine this state belongs to, learned on entering
};

}  // namespace evac
