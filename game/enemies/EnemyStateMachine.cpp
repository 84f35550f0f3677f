#include "game/enemies/EnemyStateMachine.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/random/Random.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "game/core/ProjectTags.h"
#include "game/economy/MoneyController.h"
#include "game/economy/PlayerInteractions.h"
#include "game/enemies/DeadState.h"
#include "game/enemies/EnemyChasingState.h"
#include "game/enemies/EnemyComponents.h"
#include "game/enemies/EnemyHealthSystem.h"
#include "game/enemies/EnemyPatrolState.h"
#include "game/enemies/GetShotState.h"
#include "game/enemies/KnockBackState.h"
#include "game/enemies/Phase.h"
#include "game/player/EnemyDetector.h"

namespace evac {

EnemyStateMachine::EnemyStateMachine()
    : KnockBackState(std::make_unique<evac::KnockBackState>()),
      GetShotState(std::make_unique<evac::GetShotState>()),
      DeadState(std::make_unique<evac::DeadState>()),
      EnemyChasingState(std::make_unique<evac::EnemyChasingState>()),
      EnemyPatrolState(std::make_unique<evac::EnemyPatrolState>()) {}

EnemyStateMachine::~EnemyStateMachine() = default;

void EnemyStateMachine::Awake() {
  // The patrol area is only a region to draw points in (its bounds do not need it enabled);
  // out of the collision world it costs no overlap tests against every body that walks through.
  if (BoxCollider* area = patrolArea.Get()) area->SetEnabled(false);
  EnemyComponentSender = GetComponent<EnemyComponents>();
  healthSystem = GetComponent<EnemyHealthSystem>();
  phaseOfEnemy = GetComponentInParent<Phase>();
  GameObject& player = Deref(GameObject::FindWithTag(Tags::kPlayer));
  _playerInteractions = player.GetComponent<PlayerInteractions>();
  if (EnemyDetector* detector = player.GetComponent<EnemyDetector>()) {
    detector->ExpectZombie();
    beacon_ = detector->beacon();
    silent_ = true;
  }
  physicsCollider = GetComponent<BoxCollider>();
  _moneyController = GetComponentInChildren<MoneyController>();
  animator = model->GetComponent<Animator>();
  // One animation variant per zombie for its whole life.
  if (overriders.empty()) return;
  const int k = Random::Range(0, static_cast<int>(overriders.size()));
  animator->SetRuntimeAnimatorController(overriders[static_cast<size_t>(k)]);
}

void EnemyStateMachine::Start() {
  if (EnemyDetector::Beacon* beacon = beacon_.get()) {
    // The bodies the detector looks for, in the zombie's own axes. How far they reach from its
    // origin does not change as it turns: each shape lies within its bounds' half diagonal of
    // their centre.
    const Transform& self = transform();
    const Vector3 origin = self.position();
    const Quaternion toLocal = Quaternion::Inverse(self.rotation());
    float reach = 0;
    bodyCount_ = 0;
    bodiesKnown_ = true;
    gameObject().ForEachComponentInChildren<Collider>(true, [&](Collider& c) {
      if (!(beacon->layers >> c.gameObject().layer & 1u)) return;
      const ColliderShape shape = c.WorldShape();
      const Bounds b = shape.bounds();
      reach = std::max(reach, (b.center - origin).magnitude() + b.extents.magnitude());
      if (shape.kind != ColliderShape::Kind::Box || bodyCount_ == kMaxBodies) {
        bodiesKnown_ = false;
        return;
      }
      bodies_[bodyCount_++] = {&c, toLocal * (shape.center - origin), toLocal * shape.rotation, shape.halfExtents};
    });
    if (EnemyDetector* detector = static_cast<EnemyDetector*>(ObjectTable::Find(beacon->detector)))
      detector->NoteZombieReach(reach);
  }
  SwitchEnemyState(*EnemyPatrolState);
}

// Until its first report the detector cannot count on hearing from the zombie: after waking or
// starting, and when it comes back after being switched off.
void EnemyStateMachine::OnEnable() {
  if (silent_ || !beacon_) return;
  ++beacon_->silent;
  silent_ = true;
}

// Switched off on an active object, the zombie's bodies stay in the collision world without
// reports; with the object inactive they leave it too.
void EnemyStateMachine::OnDisable() {
  if (!beacon_) return;
  const bool bodiesStay = gameObject().activeInHierarchy();
  if (bodiesStay == silent_) return;
  silent_ = bodiesStay;
  if (bodiesStay) ++beacon_->silent;
  else --beacon_->silent;
}

void EnemyStateMachine::OnDestroy() {
  if (!silent_ || !beacon_) return;
  --beacon_->silent;
  silent_ = false;
}

void EnemyStateMachine::Update() {
  if (const EnemyDetector::Beacon* beacon = beacon_.get()) {
    stepFresh_ = beacon->steps != stepSeen_;
    stepSeen_ = beacon->steps;
  }
  // Reported on the way out, also when a missing reference ends the state's frame early.
  struct Reporter {
    EnemyStateMachine& machine;
    ~Reporter() { machine.Report(); }
  } reporter{*this};
  if (CurrentState) CurrentState->UpdateState(*this);
}

void EnemyStateMachine::ReportUnseen(EnemyDetector::Beacon& beacon) noexcept {
  // A state that did not say where the step found the zombie leaves that unknown.
  if (stepFresh_) {
    stepPoseKnown_ = false;
    stepFresh_ = false;
  }
  if (silent_) {
    --beacon.silent;
    silent_ = false;
  }
  const bool seen = seen_;
  seen_ = false;
  // A chaser the detector lists is told apart before the transform is read.
  if (isChasingPlayer && chaserMark.pass == beacon.pass && chaserMark.detector == beacon.detector) return;
  const Vector3 d = (seen ? seenAt_ : transform().position()) - beacon.center;
  if (d.x * d.x + d.y * d.y + d.z * d.z <= beacon.nearSq) ReportNear(beacon);
}

void EnemyStateMachine::ReportNear(EnemyDetector::Beacon& beacon) noexcept {
  if (isChasingPlayer && chaserMark.pass == beacon.pass && chaserMark.detector == beacon.detector) return;
  // A dead zombie's bodies have left the collision world: nothing of it can be met.
  if (CurrentState == DeadState.get() && !AnyBodyLive()) return;
  if (beacon.near.size() < beacon.near.capacity()) beacon.near.emplace_back(this);
  else beacon.overflow = true;
}

bool EnemyStateMachine::AnyBodyLive() const noexcept {
  if (!bodiesKnown_) return true;
  for (size_t i = 0; i < bodyCount_; ++i)
    if (const Collider* c = bodies_[i].collider.Get(); c && c->isActiveAndEnabled()) return true;
  return false;
}

bool EnemyStateMachine::MayBeMet(Vector3 center, float radius, uint32_t steps) const {
  if (!bodiesKnown_) return true;
  // Bodies out of the collision world (a dead zombie's) meet nothing.
  const Body* live[kMaxBodies];
  size_t liveCount = 0;
  for (size_t i = 0; i < bodyCount_; ++i)
    if (const Collider* c = bodies_[i].collider.Get(); c && c->isActiveAndEnabled()) live[liveCount++] = &bodies_[i];
  if (liveCount == 0) return false;
  Vector3 p;
  Quaternion q;
  if (stepSeen_ != steps) {
    // It has not run since that step: it stands where the step found it.
    const Transform& self = transform();
    p = self.position();
    q = self.rotation();
  } else if (stepPoseKnown_) {
    p = stepPosition_;
    q = stepRotation_;
  } else {
    return true;
  }
  for (size_t i = 0; i < liveCount; ++i) {
    const Body& body = *live[i];
    const Quaternion turn = q * body.rotation;
    const Vector3 local = Quaternion::Inverse(turn) * (center - (p + q * body.offset));
    const float dx = std::max(0.0f, std::fabs(local.x) - body.half.x);
    const float dy = std::max(0.0f, std::fabs(local.y) - body.half.y);
    const float dz = std::max(0.0f, std::fabs(local.z) - body.half.z);
    if (dx * dx + dy * dy + dz * dz <= radius * radius) return true;
  }
  return false;
}

void EnemyStateMachine::SwitchEnemyState(EnemyBaseState& State) {
  CurrentState = &State;
  State.EnterState(*this);
}

IEnemyComponentSender* EnemyStateMachine::sender() const { return EnemyComponentSender.Get(); }

Collider& EnemyStateMachine::bodyCollider() const { return Deref(colliderObj->GetComponent<Collider>()); }

const char* EnemyStateMachine::currentStateName() const {
  const EnemyBaseState* s = CurrentState;
  if (!s) return "";
  if (s == KnockBackState.get()) return "KnockBackState";
  if (s == GetShotState.get()) return "GetShotState";
  if (s == DeadState.get()) return "DeadState";
  if (s == EnemyChasingState.get()) return "EnemyChasingState";
  if (s == EnemyPatrolState.get()) return "EnemyPatrolState";
  return "";
}

void EnemyStateMachine::Reflect(TypeBuilder<EnemyStateMachine>& t) {
  t.ReadOnly<std::string>("CurrentState", [](const EnemyStateMachine& m) { return std::string(m.currentStateName()); });
  t.Field("EnemyComponentSender", &EnemyStateMachine::EnemyComponentSender).State();
  t.Field("isBoss", &EnemyStateMachine::isBoss);
  t.Field("isChasingPlayer", &EnemyStateMachine::isChasingPlayer).State();
  t.Field("model", &EnemyStateMachine::model);
  t.Field("colliderObj", &EnemyStateMachine::colliderObj);
  t.Field("healthSystem", &EnemyStateMachine::healthSystem).State();
  t.Field("bloodPool", &EnemyStateMachine::bloodPool);
  t.Field("balls", &EnemyStateMachine::balls);
  t.Field("phaseOfEnemy", &EnemyStateMachine::phaseOfEnemy).State();
  t.Field("patrolArea", &EnemyStateMachine::patrolArea);
  t.Field("physicsCollider", &EnemyStateMachine::physicsCollider).State();
  t.Field("_playerInteractions", &EnemyStateMachine::_playerInteractions).State();
  t.Field("_moneyController", &EnemyStateMachine::_moneyController).State();
  t.Field("overriders", &EnemyStateMachine::overriders);
  t.Field("animator", &EnemyStateMachine::animator).State();
  // Scenario and inspector views of the per-zombie state objects.
  t.Property<Vector3>(
       "randomPatrolPos", [](const EnemyStateMachine& m) { return m.EnemyPatrolState->randomPatrolPos; },
       [](EnemyStateMachine& m, const Vector3& v) { m.EnemyPatrolState->randomPatrolPos = v; })
      .State();
  t.ReadOnly<float>("chaseTimer", [](const EnemyStateMachine& m) { return m.EnemyChasingState->timer; });
}

}  // namespace evac
