#include "game/enemies/EnemyHealthSystem.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Slider.h"
#include "game/core/Events.h"
#include "game/core/ProjectTags.h"
#include "game/enemies/EnemyStateMachine.h"
#include "game/player/PlayerStateMachine.h"
#include "game/weapons/WeaponController.h"

namespace evac {

void EnemyHealthSystem::Awake() {
  _stateMachine = GetComponent<EnemyStateMachine>();
  _playerStateMachine = Deref(GameObject::FindWithTag(Tags::kPlayer)).GetComponent<PlayerStateMachine>();
}

void EnemyHealthSystem::OnEnable() { Events::onZombieGotHit.Subscribe(this, &EnemyHealthSystem::DecreaseHealth); }

void EnemyHealthSystem::OnDisable() { Events::onZombieGotHit.Unsubscribe(this, &EnemyHealthSystem::DecreaseHealth); }

void EnemyHealthSystem::Start() {
  slider->SetMaxValue(health);
  healthCanvas->SetActive(false);
}

void EnemyHealthSystem::DecreaseHealth(EnemyStateMachine* enemyStateMachine, DroneStateMachine*) {
  if (enemyStateMachine != _stateMachine.Get() || health <= 0) return;
  // The weapon in hand now, whoever fired: a drone's bullet deals the character's damage too.
  const float damage = _playerStateMachine->currentEquippedObject->damageOutput;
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
