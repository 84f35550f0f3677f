#include "game/player/EnemyDetector.h"

#include <algorithm>
#include <cstdint>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/ExactComponent.h"
#include "engine/scene/GameObject.h"
#include "game/core/Events.h"
#include "game/economy/PlayerInteractions.h"
#include "game/enemies/EnemyChasingState.h"
#include "game/enemies/EnemyStateMachine.h"
#include "game/enemies/Phase.h"

namespace evac {

void EnemyDetector::Awake() {
  chasingZombies.clear();
  _playerInteractions = GetComponent<PlayerInteractions>();
}

void EnemyDetector::OnEnable() {
  Events::onEnemyIsDead.Subscribe(this, &EnemyDetector::OnZombieKilled);
  Events::onPhaseChanged.Subscribe(this, &EnemyDetector::ResetPhase);
}

void EnemyDetector::OnDisable() {
  Events::onEnemyIsDead.Unsubscribe(this, &EnemyDetector::OnZombieKilled);
  Events::onPhaseChanged.Unsubscribe(this, &EnemyDetector::ResetPhase);
}

void EnemyDetector::OnZombieKilled(EnemyStateMachine* enemyStateMachine) {
  auto it = std::find_if(chasingZombies.begin(), chasingZombies.end(),
                         [enemyStateMachine](const Ref<EnemyStateMachine>& e) { return e == enemyStateMachine; });
  if (it != chasingZombies.end()) chasingZombies.erase(it);
}

// Every zombie of the level may end up chasing: each one counts itself in as it wakes, and the
// lists are sized for all of them at load (doubling), so a growing crowd of chasers never grows
// them in play.
void EnemyDetector::ExpectZombie() {
  if (++expectedZombies_ <= chasingZombies.capacity()) return;
  const size_t room = std::max<size_t>(16, 2 * chasingZombies.capacity());
  chasingZombies.reserve(room);
  hits_.reserve(2 * room);
}

// A phase change reaches recruitment through lastHitPhase; nothing to reset here.
void EnemyDetector::ResetPhase() {}

void EnemyDetector::Update() {
  // A listed zombie keeps its place until it dies or the safe area empties the list, even one
  // that went back to patrol (its phase is switched off): let go, it would be picked again the
  // same frame, give up again, and stand rooted with a new patrol point every frame. The listed
  // ones are marked for this pass.
  const uint32_t pass = ++pass_;
  const ObjectId self = id();
  for (const Ref<EnemyStateMachine>& ref : chasingZombies)
    if (EnemyStateMachine* e = ref.Get()) e->chaserMark = {self, pass};
  const PlayerInteractions& interactions = *_playerInteractions;
  const auto full = [this] { return static_cast<int>(chasingZombies.size()) >= maximumNumberOfChasers; };
  if (interactions.isOnSafeArea || full()) return;
  Physics::OverlapSphere(transform().position(), detectionRadius, enemyLayer, hits_);
  const Collider* characterPhase = interactions.lastHitPhase.Get();
  // Walked from the last hit to the first; the cap is checked before each collider.
  for (size_t i = hits_.size(); i-- > 0 && !full();) {
    EnemyStateMachine* enemy = ExactComponentInParent<EnemyStateMachine>(hits_[i]->gameObject());
    if (!enemy) continue;
    if (enemy->chaserMark.pass == pass && enemy->chaserMark.detector == self) continue;
    const Phase& phase = *enemy->phaseOfEnemy;
    bool inCharacterPhase = false;
    for (const Ref<Collider>& volume : phase.phaseColliders)
      if (volume.Get() && volume.Get() == characterPhase) inCharacterPhase = true;
    if (!inCharacterPhase) continue;
    enemy->chaserMark = {self, pass};
    chasingZombies.emplace_back(enemy);
    enemy->SwitchEnemyState(*enemy->EnemyChasingState);
  }
  hits_.clear();
}

void EnemyDetector::Reflect(TypeBuilder<EnemyDetector>& t) {
  t.Field("maximumNumberOfChasers", &EnemyDetector::maximumNumberOfChasers).Min(0);
  t.Field("chasingZombies", &EnemyDetector::chasingZombies).State();
  t.Field("detectionRadius", &EnemyDetector::detectionRadius).Min(0);
  t.Field("enemyLayer", &EnemyDetector::enemyLayer);
  t.Field("_playerInteractions", &EnemyDetector::_playerInteractions).State();
}

}  // namespace evac
