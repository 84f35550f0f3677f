#include "game/player/PlayerStateMachine.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/assets/TemplateCodec.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/CharacterController.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/World.h"
#include "game/core/Events.h"
#include "game/core/ProjectTags.h"
#include "game/economy/PlayerInteractions.h"
#include "game/economy/UpgradeSystem.h"
#include "game/enemies/EnemyStateMachine.h"
#include "game/player/ConiInteractions.h"
#include "game/player/EnemyDetector.h"
#include "game/player/PlayerDeadState.h"
#include "game/player/PlayerMeleeState.h"
#include "game/player/PlayerMovement.h"
#include "game/player/PlayerMovementValues.h"
#include "game/player/PlayerRunWithGunState.h"
#include "game/player/PlayerRunWithSwordState.h"
#include "game/player/PlayerShootingState.h"
#include "game/weapons/WeaponController.h"

namespace evac {

PlayerStateMachine::PlayerStateMachine()
    : RunWithSwordState(std::make_unique<PlayerRunWithSwordState>()),
      RunWithGunState(std::make_unique<PlayerRunWithGunState>()),
      MeleeState(std::make_unique<PlayerMeleeState>()),
      ShootingState(std::make_unique<PlayerShootingState>()),
      PlayerDeadState(std::make_unique<evac::PlayerDeadState>()) {}

PlayerStateMachine::~PlayerStateMachine() = default;

void PlayerStateMachine::OnEnable() {
  Events::onConiDetectedEnemyNearby.Subscribe(this, &PlayerStateMachine::GoToMeleeState);
  Events::onPlayerUpgraded.Subscribe(this, &PlayerStateMachine::UpgradePlayerValues);
  Events::onWeaponsUpgraded.Subscribe(this, &PlayerStateMachine::UpgradeAttackValues);
}

void PlayerStateMachine::OnDisable() {
  Events::onConiDetectedEnemyNearby.Unsubscribe(this, &PlayerStateMachine::GoToMeleeState);
  Events::onPlayerUpgraded.Unsubscribe(this, &PlayerStateMachine::UpgradePlayerValues);
  Events::onWeaponsUpgraded.Unsubscribe(this, &PlayerStateMachine::UpgradeAttackValues);
}

void PlayerStateMachine::Start() {
  // A blow may strike every zombie of the level in a clump; its list is sized for that at load.
  // So are the gun's lists of what is in reach.
  if (const EnemyDetector* detector = GetComponent<EnemyDetector>()) {
    MeleeState->_enemyStateMachines.reserve(detector->expectedZombies());
    RunWithGunState->Reserve(detector->expectedZombies());
  }
  // The swing's handler list is made now (subscribed and let go at once): the first swing in
  // play then finds room for the melee state's handler.
  Events::onSwordSwang.Subscribe(MeleeState.get(), &PlayerMeleeState::MakeAttack, *this);
  Events::onSwordSwang.Unsubscribe(MeleeState.get(), &PlayerMeleeState::MakeAttack, *this);
  // A level weapon equipped while the scene was created has already cleared isSwordActive.
  if (isSwordActive) SwitchState(*RunWithSwordState);
  else SwitchState(*RunWithGunState);
}

void PlayerStateMachine::Update() {
  if (CurrentState) CurrentState->UpdateState(*this);
}

void PlayerStateMachine::SwitchState(PlayerBaseState& state) {
  // Defeat is final: only a reload of the level (which builds a new character) brings it back.
  // Without this a zombie stepping into the cone, or a weapon change, would revive the body.
  if (CurrentState == PlayerDeadState.get()) return;
  CurrentState = &state;
  state.EnterState(*this);
}

void PlayerStateMachine::GoToMeleeState() {
  if (CurrentState != MeleeState.get()) SwitchState(*MeleeState);
}

void PlayerStateMachine::SwordActivated() {
  auto it = animationOverriders.find("Sword");
  if (it == animationOverriders.end()) return;
  _animator->SetRuntimeAnimatorController(it->second);
  coni->SetActive(true);
  SwitchState(*RunWithSwordState);
}

void PlayerStateMachine::GunActivated() {
  auto it = animationOverriders.find("Gun");
  if (it == animationOverriders.end()) return;
  _animator->SetRuntimeAnimatorController(it->second);
  isSwordActive = false;
  coni->SetActive(false);
  SwitchState(*RunWithGunState);
}

void PlayerStateMachine::ChangeObject(const TemplateRef& weaponTemplate) {
  if (ParticleSystem* vfx = objChangedVfx.Get()) vfx->Play();
  Transform& holder = *objectField;
  World& world = World::Current();
  // The held copy goes at the end of the frame; the new one is placed at once.
  if (holder.childCount() > 0) world.Destroy(&holder.GetChild(0)->gameObject());
  GameObject* copy = world.Instantiate(weaponTemplate, Vector3::zero(), Quaternion::identity());
  WeaponController* weapon = Deref(copy).GetComponent<WeaponController>();
  currentEquippedObject = weapon;
  Transform& t = copy->transform();
  t.SetParent(&holder);
  t.SetLocalPosition(Deref(weapon).spawnPosition);
  t.SetLocalEulerAngles(weapon->spawnEularAngles);
  t.SetLocalScale(weapon->spawnScale);
  GunActivated();
}

void PlayerStateMachine::UpgradePlayerValues() {
  const UpgradeElement& element = Deref(UpgradeSystem::Instance->GetUpgradeValue(ProjectTags::PLAYER_SPEED));
  playerSpeed = basePlayerSpeed + speedIncreaser * static_cast<float>(element.value - 1);
}

void PlayerStateMachine::UpgradeAttackValues() {
  const WeaponController& weapon = *currentEquippedObject;
  // The range key is the gun's third upgrade key; a gun without one has no range to upgrade.
  if (weapon.upgradeValues.size() < 3) return;
  const UpgradeElement& element = Deref(UpgradeSystem::Instance->GetUpgradeValue(weapon.upgradeValues[2]));
  attackRadius = baseAttackRadius + radiusIncreaser * static_cast<float>(element.value - 1);
}

std::string PlayerStateMachine::currentStateName() const {
  if (!CurrentState) return "";
  if (CurrentState == RunWithSwordState.get()) return "RunWithSwordState";
  if (CurrentState == RunWithGunState.get()) return "RunWithGunState";
  if (CurrentState == MeleeState.get()) return "MeleeState";
  if (CurrentState == ShootingState.get()) return "ShootingState";
  if (CurrentState == PlayerDeadState.get()) return "PlayerDeadState";
  return "";
}

void PlayerStateMachine::Reflect(TypeBuilder<PlayerStateMachine>& t) {
  t.ReadOnly<std::string>("CurrentState", &PlayerStateMachine::currentStateName);
  t.Field("currentEquippedObject", &PlayerStateMachine::currentEquippedObject);  // melee mode authors its weapon
  t.Field("animationOverriders", &PlayerStateMachine::animationOverriders);
  t.Field("isSwordActive", &PlayerStateMachine::isSwordActive);
  t.Field("enemyLayer", &PlayerStateMachine::enemyLayer);
  t.Field("currentTarget", &PlayerStateMachine::currentTarget).State();
  t.Field("_playerMover", &PlayerStateMachine::_playerMover);
  t.Field("coni", &PlayerStateMachine::coni);
  t.Field("objectField", &PlayerStateMachine::objectField);
  t.Field("enemyDetector", &PlayerStateMachine::enemyDetector);
  t.Field("_playerMovement", &PlayerStateMachine::_playerMovement);
  t.Field("coniInteractions", &PlayerStateMachine::coniInteractions);
  t.Field("_animator", &PlayerStateMachine::_animator);
  t.Field("_characterController", &PlayerStateMachine::_characterController);
  t.Field("playerInteractions", &PlayerStateMachine::playerInteractions);
  t.Field("objChangedVfx", &PlayerStateMachine::objChangedVfx);
  t.Field("playerSpeed", &PlayerStateMachine::playerSpeed).Min(0);
  t.Field("basePlayerSpeed", &PlayerStateMachine::basePlayerSpeed).Min(0);
  t.Field("attackRadius", &PlayerStateMachine::attackRadius).Min(0);
  t.Field("baseAttackRadius", &PlayerStateMachine::baseAttackRadius).Min(0);
  t.Field("speedIncreaser", &PlayerStateMachine::speedIncreaser);
  t.Field("radiusIncreaser", &PlayerStateMachine::radiusIncreaser);
  t.Method("GoToMeleeState", &PlayerStateMachine::GoToMeleeState);
  t.Method("SwordActivated", &PlayerStateMachine::SwordActivated);
  t.Method("GunActivated", &PlayerStateMachine::GunActivated);
  t.Method("ChangeObject", &PlayerStateMachine::ChangeObject);
  t.Method("UpgradePlayerValues", &PlayerStateMachine::UpgradePlayerValues);
  t.Method("UpgradeAttackValues", &PlayerStateMachine::UpgradeAttackValues);
}

}  // namespace evac
