#include "game/enemies/EnemyPatrolState.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/math/Bounds.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/random/Random.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "game/core/Events.h"
#include "game/enemies/EnemyStateMachine.h"
#include "game/enemies/IEnemyComponentSender.h"
#include "game/enemies/Phase.h"

namespace evac {

namespace {

constexpr int kRunId = Animator::StringToHash("Run");

// Bit for bit, unlike Quaternion's == (equal as rotations, within a tolerance).
bool Same(Quaternion a, Quaternion b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

}  // namespace

void EnemyPatrolState::EnterState(EnemyStateMachine& stateMachine) {
  stateMachine.isChasingPlayer = false;
  _stateMachine = &stateMachine;
  Deref(Deref(stateMachine.sender()).GetNavmesh()).SetEnabled(false);
  initialY = stateMachine.transform().position().y;
  randomPatrolPos = NewPatrolPosition(stateMachine);
  facingSettled_ = settlesNextStep_ = false;
  lookValid_ = false;
  stateMachine.bodyCollider().isTrigger = true;
  // Tied to the machine, which owns this state: a destroyed zombie's handler leaves with it.
  if (!subscribed_) {
    Events::onEnemyHitObstacle.Subscribe(this, &EnemyPatrolState::NewPatrolPositionGetter, stateMachine);
    subscribed_ = true;
  }
  stateMachine.animator->SetBool(kRunId, false);
}

namespace {

// The world values, for a zombie whose parent moves, turns or scales.
struct WorldValues {
  static constexpr bool kLocal = false;
  Transform& t;
  Vector3 position() const { return t.position(); }
  Quaternion rotation() const { return t.rotation(); }
  void SetPosition(Vector3 p) const { t.SetPosition(p); }
  void SetPositionAndRotation(Vector3 p, Quaternion q) const { t.SetPositionAndRotation(p, q); }
};

// The local values, where they are the world ones.
struct LocalValues {
  static constexpr bool kLocal = true;
  Transform& t;
  Vector3 position() const { return t.localPosition(); }
  Quaternion rotation() const { return t.localRotation(); }
  void SetPosition(Vector3 p) const { t.SetLocalPosition(p); }
  void SetPositionAndRotation(Vector3 p, Quaternion q) const {
    t.SetLocalPositionAndRotation(p, q);
  }
};

}  // namespace

void EnemyPatrolState::UpdateState(EnemyStateMachine& stateMachine) {
  Transform& self = stateMachine.transform();
  const bool local = self.localIsWorld();
  // A facing settled in the other kind of values is looked at afresh.
  if (local != settledLocal_) {
    settledLocal_ = local;
    facingSettled_ = settlesNextStep_ = false;
  }
  if (local) Walk(stateMachine, LocalValues{self});
  else Walk(stateMachine, WorldValues{self});
}

template <class Values>
void EnemyPatrolState::Walk(EnemyStateMachine& stateMachine, Values self) {
  const Vector3 position = self.position();
  // One length serves the arrival test and the step (what Distance and MoveTowards each take).
  const Vector3 toTarget = randomPatrolPos - position;
  const float distance = std::sqrt(toTarget.sqrMagnitude());
  const Quaternion rotation = self.rotation();
  if (distance <= kArrival) {
    randomPatrolPos = NewPatrolPosition(stateMachine);
    facingSettled_ = settlesNextStep_ = false;
    return;
  }
  const Vector3 next = distance <= kStep ? randomPatrolPos : position + toTarget * (kStep / distance);
  if (settlesNextStep_) {
    settlesNextStep_ = false;
    facingSettled_ = true;
    facingTarget_ = randomPatrolPos;
    settledRotation_ = rotation;
  }
  const bool movedElsewhere = (position - steppedTo_).sqrMagnitude() > kMovedElsewhere * kMovedElsewhere;
  if (facingSettled_ && facingTarget_ == randomPatrolPos && Same(rotation, settledRotation_) && !movedElsewhere) {
    self.SetPosition(next);
    steppedTo_ = next;
    return;
  }
  facingSettled_ = false;
  // Walking straight at the target, the way to it keeps its direction: it is looked up once per
  // target, and again only when something else has moved the zombie.
  if (!lookValid_ || lookLocal_ != Values::kLocal || movedElsewhere || !(lookTarget_ == randomPatrolPos)) {
    look_ = Facing(randomPatrolPos - next);
    lookTarget_ = randomPatrolPos;
    lookLocal_ = Values::kLocal;
    lookValid_ = true;
  }
  const Quaternion turned = turn_.Toward(rotation, look_, kTurnRate * Time::deltaTime());
  self.SetPositionAndRotation(next, turned);
  steppedTo_ = next;
  settlesNextStep_ = Same(turned, look_);
}

// On the ground plane the facing is a turn about the vertical alone, built as one so the turns
// towards it can stay on the fast path; a way with height goes to LookRotation.
Quaternion EnemyPatrolState::Facing(Vector3 way) {
  if (way.y != 0 || (way.x == 0 && way.z == 0)) return Quaternion::LookRotation(way);
  const float half = 0.5f * std::atan2(way.x, way.z);
  return {0, std::sin(half), 0, std::cos(half)};
}

Quaternion EnemyPatrolState::YawTurn::Toward(Quaternion from, Quaternion to, float maxDegrees) {
  // Turns about the vertical compose like unit complex numbers (w + i y): the step towards the
  // target is a product with a fixed turn of maxDegrees, instead of RotateTowards' arc cosines
  // and sines. The same rule: nearly equal rotations, or a target within the step, snap to it.
  if (from.x != 0 || from.z != 0 || to.x != 0 || to.z != 0) return Quaternion::RotateTowards(from, to, maxDegrees);
  // The shorter way round: towards the target's sign that lies nearer (a snap gives it as is).
  float dot = from.y * to.y + from.w * to.w;
  const float sign = dot < 0 ? -1.0f : 1.0f;
  dot *= sign;
  if (std::min(dot, 1.0f) > 0.99999899f) return to;
  if (maxDegrees != degrees_) {
    degrees_ = maxDegrees;
    const float half = maxDegrees * (Mathf::Deg2Rad * 0.5f);
    cosHalf_ = std::cos(half);
    sinHalf_ = std::sin(half);
  }
  // The angle between them (twice the half angle whose cosine is dot) is within the step.
  if (dot >= cosHalf_) return to;
  const float s = sign * (to.y * from.w - to.w * from.y) > 0 ? sinHalf_ : -sinHalf_;
  const float y = cosHalf_ * from.y + s * from.w, w = cosHalf_ * from.w - s * from.y;
  const float inv = 1.0f / std::sqrt(y * y + w * w);
  return {0, y * inv, 0, w * inv};
}

void EnemyPatrolState::NewPatrolPositionGetter(EnemyStateMachine* enemyStateMachine) {
  if (enemyStateMachine != _stateMachine) return;
  randomPatrolPos = Vector3{-randomPatrolPos.x, initialY, -randomPatrolPos.z};
}

Vector3 EnemyPatrolState::NewPatrolPosition(EnemyStateMachine& stateMachine) const {
  const Bounds area = stateMachine.patrolArea->bounds();
  const Phase& phase = *stateMachine.phaseOfEnemy;
  const Vector3 lo = area.min(), hi = area.max();
  for (int draw = 0; draw < kMaxDraws; ++draw) {
    const float x = Random::Range(lo.x, hi.x);
    const float z = Random::Range(lo.z, hi.z);
    const Vector3 point{x, initialY, z};
    for (const Ref<Collider>& volume : phase.phaseColliders)
      if (volume->bounds().Contains(point)) return point;
  }
  const Vector3 here = stateMachine.transform().position();
  return Vector3{here.x, initialY, here.z};
}

}  // namespace evac
