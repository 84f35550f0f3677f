#include "game/player/EnemyDetector.h"

#include <algorithm>
#include <cstdint>

#include "engine/assets/ProjectSettings.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/ExactComponent.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/core/Events.h"
#include "game/core/ProjectTags.h"
#include "game/economy/PlayerInteractions.h"
#include "game/enemies/EnemyChasingState.h"
#include "game/enemies/EnemyStateMachine.h"
#include "game/enemies/Phase.h"
#include "game/player/DetectionRange.h"

namespace evac {

void EnemyDetector::Awake() {
  chasingZombies.clear();
  _playerInteractions = GetComponent<PlayerInteractions>();
  heard_ = GameObject::FindWithTag(Tags::kPlayer) == &gameObject();
  if (heard_) MakeRange();
}

void EnemyDetector::MakeRange() {
  World& world = World::Current();
  const ProjectSettings& project = world.project();
  const int layer = project.LayerIndex(kRangeLayer);
  if (layer < 0) return;
  // A body the query finds on a layer the sphere does not meet would never be heard of: such a
  // detector queries every frame.
  for (int l = 0; l < 32; ++l)
    if (enemyLayer.Contains(l) && !project.LayersMeet(layer, l)) return;
  GameObject& range = Deref(world.CreateGameObject("EnemyDetectorRange"));
  range.layer = layer;
  range.transform().SetPosition(transform().position());
  SphereCollider& sphere = Deref(range.AddComponent<SphereCollider>());
  sphere.isTrigger = true;
  sphere.radius = RangeRadius();
  Deref(range.AddComponent<DetectionRange>()).detector = this;
  range_ = &range;
  sphere_ = &sphere;
  rangeAt_ = transform().position();
}

// Counted before each physics step, which then finds the sphere where it was put.
void EnemyDetector::FixedUpdate() {
  ++steps_;
  SphereCollider* sphere = sphere_.Get();
  if (!sphere) return;
  const Vector3 at = transform().position();
  Transform& t = sphere->transform();
  const Vector3 was = t.position();
  // Left alone while the character stands, so the step has nothing of it to look at again.
  if (was.x != at.x || was.y != at.y || was.z != at.z) t.SetPosition(at);
  rangeAt_ = at;
  if (const float radius = RangeRadius(); sphere->radius != radius) sphere->radius = radius;
}

void EnemyDetector::OnEnable() {
  // Switched off, it counted no steps and heard no events.
  unsureStep_ = steps_;
  if (GameObject* range = range_.Get()) range->SetActive(true);
  Events::onEnemyIsDead.Subscribe(this, &EnemyDetector::OnZombieKilled);
  Events::onPhaseChanged.Subscribe(this, &EnemyDetector::ResetPhase);
}

void EnemyDetector::OnDisable() {
  Events::onEnemyIsDead.Unsubscribe(this, &EnemyDetector::OnZombieKilled);
  Events::onPhaseChanged.Unsubscribe(this, &EnemyDetector::ResetPhase);
  // Its object inactive, the sphere hears no exits.
  inRange_.clear();
  if (GameObject* range = range_.Get()) range->SetActive(false);
}

void EnemyDetector::OnDestroy() {
  if (GameObject* range = range_.Get()) World::Current().Destroy(range);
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
  // A zombie has a couple of bodies on the zombies' layer.
  hits_.reserve(2 * room);
  inRange_.reserve(2 * room);
}

void EnemyDetector::RangeEntered(Collider& body) {
  // A body of no zombie is never recruited.
  if (EnemyStateMachine* zombie = ExactComponentInParent<EnemyStateMachine>(body.gameObject()))
    inRange_.push_back({&body, zombie});
}

void EnemyDetector::RangeLeft(Collider& body) {
  const auto it =
      std::find_if(inRange_.begin(), inRange_.end(), [&body](const InRange& in) { return in.body == &body; });
  if (it == inRange_.end()) return;
  *it = inRange_.back();
  inRange_.pop_back();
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
  const Vector3 center = transform().position();
  const Collider* characterPhase = interactions.lastHitPhase.Get();
  if (!NeedsQuery(pass, center, characterPhase)) return;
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

bool EnemyDetector::NeedsQuery(uint32_t pass, Vector3 center, const Collider* characterPhase) const {
  const SphereCollider* sphere = sphere_.Get();
  if (!heard_ || !sphere || !sphere->isActiveAndEnabled() || steps_ <= unsureStep_) return true;
  // The query's sphere lies within the step's while the character keeps to the room.
  if ((center - rangeAt_).sqrMagnitude() > kCharacterRoom * kCharacterRoom) return true;
  // Only a zombie the query would recruit matters: not listed, and in the character's phase.
  const ObjectId self = id();
  for (const InRange& in : inRange_) {
    const EnemyStateMachine* zombie = in.zombie.Get();
    if (!zombie || (zombie->chaserMark.pass == pass && zombie->chaserMark.detector == self)) continue;
    const Phase* phase = zombie->phaseOfEnemy.Get();
    if (!phase || InPhase(*phase, characterPhase)) return true;
  }
  return false;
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
