/*
 * Runs the companion drone as a state machine: Update passes each frame to the current state,
 * which calls back into FollowPlayer and SearchTarget and picks its successor through
 * SwitchDroneState. The machine holds what the states share: the target, the guns, the search
 * radius and the step length. Awake must have found the character before a flying state updates,
 * since both flying states read it. PurchaseDrone forces the follow state, while the upgrade
 * events only recompute radius and speed.
 */
#include "game/economy/DroneStateMachine.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "game/core/Events.h"
#include "game/core/ProjectTags.h"
#include "game/economy/DroneStates.h"
#include "game/economy/UpgradeSystem.h"
#include "game/enemies/EnemyStateMachine.h"
#include "game/player/PlayerStateMachine.h"
#include "game/weapons/ObjectController.h"
#include "game/weapons/WeaponController.h"

namespace evac {

// The members bear the names of their classes, so evac:: is needed to reach the type instead of
// the member.
DroneStateMachine::DroneStateMachine()
    : DroneUnpurchasedState(std::make_unique<evac::DroneUnpurchasedState>()),
      DroneFollowState(std::make_unique<evac::DroneFollowState>()),
      DroneAttackState(std::make_unique<evac::DroneAttackState>()) {}

// Defined here because unique_ptr needs the complete state classes to delete them, and the header
// only forward-declares them.
DroneStateMachine::~DroneStateMachine() = default;

void DroneStateMachine::Awake() {
  playerStateMachine = Deref(GameObject::FindWithTag(Tags::kPlayer)).GetComponent<PlayerStateMachine>();
  player = &playerStateMachine->transform();
}

void DroneStateMachine::OnEnable() {
  Events::onDroneUpgraded.Subscribe(this, &DroneStateMachine::UpgradeAttackValues);
  Events::onPlayerUpgraded.Subscribe(this, &DroneStateMachine::UpgradeSpeedValue);
}

void DroneStateMachine::OnDisable() {
  Events::onDroneUpgraded.Unsubscribe(this, &DroneStateMachine::UpgradeAttackValues);
  Events::onPlayerUpgraded.Unsubscribe(this, &DroneStateMachine::UpgradeSpeedValue);
}

void DroneStateMachine::Start() {
  // PurchaseDrone may already have run by now; entering the follow state a second time only zeroes
  // its level-off clock.
  if (isPurchased) SwitchDroneState(*DroneFollowState);
  else SwitchDroneState(*DroneUnpurchasedState);
}

void DroneStateMachine::Update() {
  if (CurrentState) CurrentState->UpdateState(*this);
}

// The pointer is set before EnterState runs, so a state that throws on entry is still the current
// one in the next Update.
void DroneStateMachine::SwitchDroneState(BaseDroneState& state) {
  CurrentState = &state;
  state.EnterState(*this);
}

// Runs for a new purchase and again on each level that starts with the drone owned; writing the
// same 1 twice changes nothing.
void DroneStateMachine::PurchaseDrone() {
  isPurchased = true;
  PlayerPrefs::SetInt(kOwnedKey, 1);
  SwitchDroneState(*DroneFollowState);
}

// Computed afresh from the base, so repeated events never add up. With base 6, increaser 0.5 and
// level 3 the radius is 6 + 0.5 * 2 = 7.
void DroneStateMachine::UpgradeAttackValues() {
  const UpgradeElement& element = Deref(UpgradeSystem::Instance->GetUpgradeValue(ProjectTags::DRONE_RANGE));
  attackRadius = baseAttackRadius + radiusIncreaser * static_cast<float>(element.value - 1);
}

// Uses the character's own speed level, so the drone gains pace along with the one it follows. The
// purchase zone raises onPlayerUpgraded right after PurchaseDrone, which brings a new drone up to
// the current level.
void DroneStateMachine::UpgradeSpeedValue() {
  const UpgradeElement& element = Deref(UpgradeSystem::Instance->GetUpgradeValue(ProjectTags::PLAYER_SPEED));
  droneSpeed = baseSpeedValue + speedIncreaser * static_cast<float>(element.value - 1);
}

void DroneStateMachine::FollowPlayer() {
  // A fixed step per frame, on purpose not scaled by the frame time.
  const Vector3 goal = player->position() - offset;
  // A step of 0.15 makes 9 m/s at 60 frames per second and 4.5 m/s at 30; closer than one step,
  // the drone lands exactly on the goal.
  transform().SetPosition(Vector3::MoveTowards(transform().position(), goal, droneSpeed));
}

void DroneStateMachine::SearchTarget() {
  Physics::OverlapSphere(transform().position(), attackRadius, enemyLayer, hits_);
  for (Collider* hit : hits_)
    if (EnemyStateMachine* enemy = hit->GetComponentInParent<EnemyStateMachine>()) currentTarget = enemy;
  // Drops the raw pointers before their colliders can be destroyed; the vector keeps its capacity
  // for the next search.
  hits_.clear();
}

std::string DroneStateMachine::currentStateName() const {
  if (!CurrentState) return "";
  if (CurrentState == DroneUnpurchasedState.get()) return "DroneUnpurchasedState";
  if (CurrentState == DroneFollowState.get()) return "DroneFollowState";
  if (CurrentState == DroneAttackState.get()) return "DroneAttackState";
  return "";
}

void DroneStateMachine::Reflect(TypeBuilder<DroneStateMachine>& t) {
  t.ReadOnly<std::string>("CurrentState", &DroneStateMachine::currentStateName);
  t.Field("playerStateMachine", &DroneStateMachine::playerStateMachine).State();
  t.Field("player", &DroneStateMachine::player).State();
  t.Field("currentTarget", &DroneStateMachine::currentTarget).State();
  t.Field("currentEquippedObject", &DroneStateMachine::currentEquippedObject);
  t.Field("attachedGunController", &DroneStateMachine::attachedGunController);
  t.Field("virtualMuzzles", &DroneStateMachine::virtualMuzzles);
  t.Field("enemyLayer", &DroneStateMachine::enemyLayer);
  t.Field("isPurchased", &DroneStateMachine::isPurchased);
  t.Field("offset", &DroneStateMachine::offset);
  // The next onDroneUpgraded overwrites this value; a lasting change belongs in the base and the
  // increaser.
  t.Field("attackRadius", &DroneStateMachine::attackRadius).Min(0);
  t.Field("baseAttackRadius", &DroneStateMachine::baseAttackRadius).Min(0);
  t.Field("radiusIncreaser", &DroneStateMachine::radiusIncreaser);
  t.Field("droneSpeed", &DroneStateMachine::droneSpeed).Min(0);
  t.Field("baseSpeedValue", &DroneStateMachine::baseSpeedValue).Min(0);
  t.Field("speedIncreaser", &DroneStateMachine::speedIncreaser);
  t.ReadOnly<float>("passedTimeBeforeRotationUpdate",
                    [](const DroneStateMachine& m) { return m.DroneFollowState->passedTimeBeforeRotationUpdate; });
  t.ReadOnly<float>("secondsAfterLastAttack",
                    [](const DroneStateMachine& m) { return m.DroneAttackState->secondsAfterLastAttack; });
  t.Method("PurchaseDrone", &DroneStateMachine::PurchaseDrone);
  t.Method("UpgradeAttackValues", &DroneStateMachine::UpgradeAttackValues);
  t.Method("UpgradeSpeedValue", &DroneStateMachine::UpgradeSpeedValue);
}

}  // namespace evac
