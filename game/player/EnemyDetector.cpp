#include "game/player/EnemyDetector.h"

#include <algorithm>
#include <cstdint>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/ExactComponent.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "game/core/Events.h"
#include "game/core/ProjectTags.h"
#include "game/economy/PlayerInteractions.h"
#include "game/enemies/EnemyChasingState.h"
#include "game/enemies/EnemyPatrolState.h"
#include "game/enemies/EnemyStateMachine.h"
#include "game/enemies/Phase.h"

namespace evac {

void EnemyDetector::Awake() {
  chasingZombies.clear();
  _playerInteractions = GetComponent<PlayerInteractions>();
  heard_ = GameObject::FindWithTag(Tags::kPlayer) == &gameObject();
  beacon()->layers = enemyLayer;
}

const std::shared_ptr<EnemyDetector::Beacon>& EnemyDetector::beacon() {
  if (!beacon_) {
    beacon_ = std::make_shared<Beacon>();
    beacon_->detector = id();
  }
  return beacon_;
}

// Runs before each physics step: a zombie that finds the count changed stands where the step
// found it.
void EnemyDetector::FixedUpdate() { ++beacon()->steps; }

void EnemyDetector::NoteZombieReach(float reach) noexcept { zombieReach_ = std::max(zombieReach_, reach); }

void EnemyDetector::OnEnable() {
  // Switched off, it counted no steps and heard no reports.
  forcedUntil_ = pass_ + 2;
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
  Beacon& b = *beacon();
  ++b.silent;
  if (++expectedZombies_ <= chasingZombies.capacity()) return;
  const size_t room = std::max<size_t>(16, 2 * chasingZombies.capacity());
  chasingZombies.reserve(room);
  hits_.reserve(2 * room);
  // A zombie reports once between passes, twice when the order of the frame changed.
  b.near.reserve(2 * room);
}

// A phase change reaches recruitment through lastHitPhase; nothing to reset here.
void EnemyDetector::ResetPhase() {}

void EnemyDetector::Update() {
  // A listed zombie keeps its place until it dies or the safe area empties the list, even one
  // that went back to patrol (its phase is switched off): let go, it would be picked again the
  // same frame, give up again, and stand rooted with a new patrol point every frame. The listed
  // ones are marked for this pass.
  const uint32_t pass = ++pass_;
  beacon()->pass = pass;
  const ObjectId self = id();
  for (const Ref<EnemyStateMachine>& ref : chasingZombies)
    if (EnemyStateMachine* e = ref.Get()) e->chaserMark = {self, pass};
  const PlayerInteractions& interactions = *_playerInteractions;
  const auto full = [this] { return static_cast<int>(chasingZombies.size()) >= maximumNumberOfChasers; };
  const Vector3 center = transform().position();
  const Collider* characterPhase = interactions.lastHitPhase.Get();
  if (!NeedsQuery(pass, center, characterPhase)) return;
  if (interactions.isOnSafeArea || full()) return;
  ++queries_;
  Physics::OverlapSphere(center, detectionRadius, enemyLayer, hits_);
  // Walked from the last hit to the first; the cap is checked before each collider.
  for (size_t i = hits_.size(); i-- > 0 && !full();) {
    EnemyStateMachine* enemy = ExactComponentInParent<EnemyStateMachine>(hits_[i]->gameObject());
    if (!enemy) continue;
    if (enemy->chaserMark.pass == pass && enemy->chaserMark.detector == self) continue;
    if (!InPhase(*enemy->phaseOfEnemy, characterPhase)) continue;
    enemy->chaserMark = {self, pass};
    chasingZombies.emplace_back(enemy);
    enemy->SwitchEnemyState(*enemy->EnemyChasingState);
  }
  hits_.clear();
}

bool EnemyDetector::NeedsQuery(uint32_t pass, Vector3 center, const Collider* characterPhase) {
  Beacon& b = *beacon();
  const float moved = (center - b.center).magnitude();
  // A character that moved further than the reports allowed for leaves the reports made before
  // this pass (held against the old centre) and those made up to the next one unsure.
  const bool jumped = moved > characterRoom_;
  if (jumped) forcedUntil_ = pass + 1;
  bool needed = !heard_ || b.silent > 0 || b.overflow || pass <= forcedUntil_;
  // Only a zombie the query would recruit matters: not listed, in the character's phase, and
  // with a body within the sphere where the last physics step put it.
  const ObjectId self = id();
  for (size_t i = 0; !needed && i < b.near.size(); ++i) {
    EnemyStateMachine* zombie = b.near[i].Get();
    if (!zombie || (zombie->chaserMark.pass == pass && zombie->chaserMark.detector == self)) continue;
    const Phase* phase = zombie->phaseOfEnemy.Get();
    if (phase && !InPhase(*phase, characterPhase)) continue;
    needed = zombie->MayBeMet(center, detectionRadius + kSlack, b.steps);
  }
  b.near.clear();
  b.overflow = false;
  // The room for the next pass: the zombie's move after its report (its navigation step this
  // frame, or its own step), and the character's move up to the next pass.
  const float dt = Time::deltaTime();
  characterRoom_ = std::max(kCharacterRoom, kMaxCharacterSpeed * dt);
  const float reach = detectionRadius + zombieReach_ + kMaxZombieSpeed * dt + 2 * EnemyPatrolState::kStep +
                      characterRoom_ + kSlack;
  b.center = center;
  b.nearSq = reach * reach;
  return needed;
}

bool EnemyDetector::InPhase(const Phase& phase, const Collider* characterPhase) {
  for (const Ref<Collider>& volume : phase.phaseColliders)
    if (volume.Get() && volume.Get() == characterPhase) return true;
  return false;
}

void EnemyDetector::Reflect(TypeBuilder<EnemyDetector>& t) {
  t.Field("maximumNumberOfChasers", &EnemyDetector::maximumNumberOfChasers).Min(0);
  t.Field("chasingZombies", &EnemyDetector::chasingZombies).State();
  t.Field("detectionRadius", &EnemyDetector::detectionRadius).Min(0);
  t.Field("enemyLayer", &EnemyDetector::enemyLayer);
  t.Field("_playerInteractions", &EnemyDetector::_playerInteractions).State();
}

}  // namespace evac
