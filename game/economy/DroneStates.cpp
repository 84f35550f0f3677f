/*
 * Implements what the drone does in each state. Both flying states move first; following then
 * searches for a zombie and hands over to attacking as soon as there is a target, and attacking
 * hands back once its conditions fail. They communicate through the machine's currentTarget, while
 * each keeps its own clock, which is reset on entry.
 */
#include "game/economy/DroneStates.h"

#include "engine/math/Quaternion.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "game/economy/DroneStateMachine.h"
#include "game/economy/PlayerInteractions.h"
#include "game/enemies/EnemyHealthSystem.h"
#include "game/enemies/EnemyStateMachine.h"
#include "game/player/PlayerShootingState.h"
#include "game/player/PlayerStateMachine.h"
#include "game/weapons/WeaponController.h"

namespace evac {

namespace {

// An entry the authored lists lack ends the update there.
template <class T>
T& At(const std::vector<Ref<T>>& list, size_t index) {
  // Indexing a vector past its end is undefined, so a short list is turned into an exception
  // first.
  if (index >= list.size()) throw MissingReference("drone list has no entry at this place");
  return *list[index];
}

// Turns by at most maxDegrees per call: at 300 deg/s and a 0.02 s frame that is 6 degrees, so a
// quarter turn takes 15 frames.
void TurnTowards(Transform& t, Vector3 direction, float maxDegrees) {
  // Straight above or below the target there is no direction to face; the turn waits.
  if (direction.sqrMagnitude() == 0) return;
  t.SetRotation(Quaternion::RotateTowards(t.rotation(), Quaternion::LookRotation(direction), maxDegrees));
}

}  // namespace

void DroneUnpurchasedState::EnterState(DroneStateMachine&) {}

void DroneUnpurchasedState::UpdateState(DroneStateMachine&) {}

void DroneFollowState::EnterState(DroneStateMachine&) { passedTimeBeforeRotationUpdate = 0; }

void DroneFollowState::UpdateState(DroneStateMachine& stateMachine) {
  stateMachine.FollowPlayer();
  // Searches after the move, so the sphere is centred on the drone's new position.
  stateMachine.SearchTarget();
  passedTimeBeforeRotationUpdate += Time::deltaTime();
  if (passedTimeBeforeRotationUpdate > kLevelOffDelay) {
    Transform& t = stateMachine.transform();
    t.SetRotation(Quaternion::RotateTowards(t.rotation(), Quaternion::identity(), kLevelOffRate * Time::deltaTime()));
  }
  // Also true for a target kept from an earlier search. If the character is not shooting, the
  // attack state returns here on its next update and the clock restarts, so levelling off needs
  // over a second without a target.
  if (stateMachine.currentTarget) stateMachine.SwitchDroneState(*stateMachine.DroneAttackState);
}

void DroneAttackState::EnterState(DroneStateMachine& stateMachine) {
  // The clock starts full, so the first volley goes in the first update.
  secondsAfterLastAttack = At(stateMachine.attachedGunController, 0).fireRate;
}

void DroneAttackState::UpdateState(DroneStateMachine& stateMachine) {
  stateMachine.FollowPlayer();

  // The drone only joins in: the character must be shooting at something, outside the safe area.
  const PlayerStateMachine& character = *stateMachine.playerStateMachine;
  EnemyStateMachine* target = stateMachine.currentTarget.Get();
  // The null test on target must stay ahead of the health read, which dereferences it.
  if (!character.currentTarget || character.playerInteractions->isOnSafeArea ||
      character.CurrentState != character.ShootingState.get() || !target || target->healthSystem->health <= 0) {
    // Cleared before the switch; otherwise a follow update whose search finds nothing would go
    // straight back to attacking.
    stateMachine.currentTarget = nullptr;
    stateMachine.SwitchDroneState(*stateMachine.DroneFollowState);
    return;
  }

  const Vector3 aimPoint = target->transform().position();
  const float maxDegrees = kAimRate * Time::deltaTime();
  Transform& body = stateMachine.transform();
  const Vector3 position = body.position();
  // Height is left out so the body only yaws and stays level; the muzzles below take the full
  // direction and do the pitching.
  TurnTowards(body, Vector3(aimPoint.x - position.x, 0, aimPoint.z - position.z), maxDegrees);
  for (const Ref<Transform>& muzzle : stateMachine.virtualMuzzles)
    TurnTowards(*muzzle, aimPoint - muzzle->position(), maxDegrees);

  secondsAfterLastAttack += Time::deltaTime();
  const auto& guns = stateMachine.attachedGunController;
  // The first gun's fireRate times the whole volley; the rates of the others are not read.
  if (secondsAfterLastAttack < At(guns, 0).fireRate) return;
  for (size_t i = 0; i < guns.size(); ++i) {
    WeaponController& gun = At(guns, i);
    if (gun.fireAction.listenerCount() > 0) gun.fireAction.Invoke(At(stateMachine.virtualMuzzles, i).rotation());
  }
  // Any overshoot is dropped: with a fireRate of 0.5 and frames of 0.2 s, volleys come every 0.6
  // s.
  secondsAfterLastAttack = 0;
}

}  // namespace evac
