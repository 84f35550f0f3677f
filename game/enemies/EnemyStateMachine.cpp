/*
 * Runs one zombie through five state objects that the machine owns. Awake gathers the components
 * the states work with, Start enters patrol, and Update hands each frame to the current state,
 * passing the machine itself. The states read and write the machine's public fields, and the hit
 * reactions move on by calling SwitchEnemyState from within their own update. Awake has to come
 * before Start, because entering patrol already uses the sender, the phase and the animator.
 */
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

// The states live as long as the machine and are reused for each entry, so their fields, such as a
// reaction's timer or patrol's subscribed_ flag, survive a switch. The members carry the names of
// their classes, hence the evac:: in front of the types.
EnemyStateMachine::EnemyStateMachine()
    : KnockBackState(std::make_unique<evac::KnockBackState>()),
      GetShotState(std::make_unique<evac::GetShotState>()),
      DeadState(std::make_unique<evac::DeadState>()),
      EnemyChasingState(std::make_unique<evac::EnemyChasingState>()),
      EnemyPatrolState(std::make_unique<evac::EnemyPatrolState>()) {}

// Defaulted here and not in the header, where the state classes are only declared: unique_ptr
// needs the complete types to delete them.
EnemyStateMachine::~EnemyStateMachine() = default;

void EnemyStateMachine::Awake() {
  // The patrol area is only a region to draw points in (its bounds do not need it enabled);
  // out of the collision world it costs no overlap tests against every body that walks through.
  if (BoxCollider* area = patrolArea.Get()) area->SetEnabled(false);
  EnemyComponentSender = GetComponent<EnemyComponents>();
  healthSystem = GetComponent<EnemyHealthSystem>();
  // Patrol accepts a drawn point only inside this phase's volumes, so this must be set before
  // Start.
  phaseOfEnemy = GetComponentInParent<Phase>();
  GameObject& player = Deref(GameObject::FindWithTag(Tags::kPlayer));
  _playerInteractions = player.GetComponent<PlayerInteractions>();
  if (EnemyDetector* detector = player.GetComponent<EnemyDetector>()) {
    detector->ExpectZombie();
    // Kept for OnEnable, which reports to the detector only while this reference is filled.
    detector_ = detector;
  }
  physicsCollider = GetComponent<BoxCollider>();
  _moneyController = GetComponentInChildren<MoneyController>();
  // The animator sits on the model object, not on the zombie's own.
  animator = model->GetComponent<Animator>();
  // One animation variant per zombie for its whole life.
  if (overriders.empty()) return;
  // Using the size as the upper bound relies on the integer Range leaving it out: three
  // controllers give 0, 1 or 2. Because of the return above, a step added below here would be
  // skipped for a zombie without overriders.
  const int k = Random::Range(0, static_cast<int>(overriders.size()));
  animator->SetRuntimeAnimatorController(overriders[static_cast<size_t>(k)]);
}

void EnemyStateMachine::Start() { SwitchEnemyState(*EnemyPatrolState); }

// Its bodies are in the queries from now on, and in the detector's sphere after the next step.
void EnemyStateMachine::OnEnable() {
  if (EnemyDetector* detector = detector_.Get()) detector->ZombieWoke();
}

void EnemyStateMachine::Update() {
  // Nothing is current before Start. When a state switches during this call, the new one is
  // entered at once but gets its first update on a later frame.
  if (CurrentState) CurrentState->UpdateState(*this);
}

void EnemyStateMachine::SwitchEnemyState(EnemyBaseState& State) {
  // Stored before entering, so if EnterState itself switches again, the later state stays current.
  // The state being left gets no call, so it must tidy its own fields before switching.
  CurrentState = &State;
  State.EnterState(*this);
}

IEnemyComponentSender* EnemyStateMachine::sender() const { return EnemyComponentSender.Get(); }

Collider& EnemyStateMachine::bodyCollider() const { return Deref(colliderObj->GetComponent<Collider>()); }

const char* EnemyStateMachine::currentStateName() const {
  // Told apart by address, since each state is a single object owned by this machine. The names
  // are literals, so the returned pointer stays valid after the machine is gone.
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
  // Readable even if the zombie has never chased, because the constructor creates the chasing
  // state.
  t.ReadOnly<float>("chaseTimer", [](const EnemyStateMachine& m) { return m.EnemyChasingState->timer; });
}

}  // namespace evac
