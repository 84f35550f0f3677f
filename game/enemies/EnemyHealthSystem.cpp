#include "game/enemies/EnemyHealthSystem.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Slider.h"
#include "game/core/ProjectTags.h"
#include "game/enemies/EnemyStateMachine.h"
#include "game/enemies/GetShotState.h"
#include "game/player/PlayerStateMachine.h"
#include "game/weapons/WeaponController.h"

namespace evac {

void EnemyHealthSystem::Awake() {
  _stateMachine = GetComponent<EnemyStateMachine>();
  _playerStateMachine = Deref(GameObject::FindWithTag(Tags::kPlayer)).GetComponent<PlayerStateMachine>();
  barFrames_.Hold(ShowHealthForSeconds(), 1);
}

void EnemyHealthSystem::Start() {
  slider->SetMaxValue(health);
  healthCanvas->SetActive(false);
}

void EnemyHealthSystem::DecreaseHealth(EnemyStateMachine* enemyStateMachine, DroneStateMachine* droneStateMachine) {
  if (enemyStateMachine != _stateMachine.Get() || health <= 0) return;
  // A drone's bullet deals its own gun's damage (what its damage upgrade raises); every other
  // hit the weapon in the character's hand now.
  const WeaponController& weapon = droneStateMachine ? *_stateMachine->GetShotState->droneGun
                                                     : *_playerStateMachine->currentEquippedObject;
  const float damage = weapon.damageOutput;
  health -= damage;
  slider->SetValue(slider->value() - damage);
  if (health > 0) {
    StartCoroutine(ShowHealthForSeconds());
    return;
  }
  healthCanvas->SetActive(false);
  healthUIBeingShown = false;
}

Routine EnemyHealthSystem::ShowHealthForSeconds() {
  healthUIBeingShown = true;
  healthCanvas->SetActive(true);
  // Counted from the frame of the hit itself, so the bar is gone on the frame that reaches 4 s.
  float elapsed = 0;
  for (;;) {
    elapsed += Time::deltaTime();
    if (elapsed >= kBarSeconds) break;
    co_await NextFrame();
  }
  healthCanvas->SetActive(false);
  healthUIBeingShown = false;
}

void EnemyHealthSystem::Reflect(TypeBuilder<EnemyHealthSystem>& t) {
  t.Field("_stateMachine", &EnemyHealthSystem::_stateMachine).State();
  t.Field("_playerStateMachine", &EnemyHealthSystem::_playerStateMachine).State();
  t.Field("health", &EnemyHealthSystem::health);
  t.Field("healthCanvas", &EnemyHealthSystem::healthCanvas);
  t.Field("slider", &EnemyHealthSystem::slider);
  t.Field("healthUIBeingShown", &EnemyHealthSystem::healthUIBeingShown).State();
}

}  // namespace evac
