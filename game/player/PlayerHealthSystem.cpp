/*
 * Tracks the character's health and mirrors it on the HealthUI bar and text. Blows and upgrades
 * arrive as events while the component is enabled; healing comes through direct calls to
 * IncreaseHealth. The current maximum is kept only in the slider, so upgrades and healing both
 * read it from there.
 */
#include "game/player/PlayerHealthSystem.h"

#include <string>

#include "engine/math/Mathf.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/Events.h"
#include "game/core/ProjectTags.h"
#include "game/economy/UpgradeSystem.h"
#include "game/player/HealthUI.h"
#include "game/player/PlayerDeadState.h"
#include "game/player/PlayerStateMachine.h"

namespace evac {

void PlayerHealthSystem::Awake() { _stateMachine = GetComponent<PlayerStateMachine>(); }

void PlayerHealthSystem::OnEnable() {
  Events::onPlayerGotHit.Subscribe(this, &PlayerHealthSystem::DecreaseHealth);
  Events::onPlayerUpgraded.Subscribe(this, &PlayerHealthSystem::UpgradePlayerHealth);
}

void PlayerHealthSystem::OnDisable() {
  Events::onPlayerGotHit.Unsubscribe(this, &PlayerHealthSystem::DecreaseHealth);
  Events::onPlayerUpgraded.Unsubscribe(this, &PlayerHealthSystem::UpgradePlayerHealth);
}

void PlayerHealthSystem::Update() {
  // Once dead the number keeps its last value.
  if (health > 0) HealthUI::Instance->healthText->text = std::to_string(Mathf::RoundToInt(health));
}

void PlayerHealthSystem::DecreaseHealth(EnemyStateMachine*) {
  if (health <= 0) return;  // a dead character takes no more blows
  health -= kDamagePerBlow;
  Slider& bar = *HealthUI::Instance->slider;
  bar.SetValue(bar.value() - kDamagePerBlow);
  // Tested with <= because scaling and healing can leave health off a multiple of 5: from 3, a
  // blow leaves -2. The guard at the top then keeps later blows from entering the dead state
  // again.
  if (health <= 0) {
    HealthUI::Instance->healthCanvas->SetActive(false);
    _stateMachine->SwitchState(*_stateMachine->PlayerDeadState);
  }
}

void PlayerHealthSystem::UpgradePlayerHealth() {
  const UpgradeElement& element = Deref(UpgradeSystem::Instance->GetUpgradeValue(ProjectTags::PLAYER_HEALTH));
  // Value 1 gives baseHealth itself. With the defaults, value 3 gives 100 + 20 * 2 = 140, so 50 of
  // 100 becomes 70 of 140. oldMax has to be read before SetMaxValue replaces it.
  const float newMax = baseHealth + healtIncreaser * static_cast<float>(element.value - 1);
  Slider& bar = *HealthUI::Instance->slider;
  const float oldMax = bar.maxValue();
  // The share of the maximum is kept: half health stays half health.
  health = health * newMax / oldMax;
  bar.SetMaxValue(newMax);
  bar.SetValue(health);
}

void PlayerHealthSystem::IncreaseHealth(float increment) {
  Slider& bar = *HealthUI::Instance->slider;
  // The effect stops on the first call that finds the bar full, not on the one that fills it, so
  // the caller has to call once more after the last step.
  if (health >= bar.maxValue()) {
    healthVfx->Stop();
    return;
  }
  // Not clamped: the last step may end a little above the maximum.
  health += increment;
  bar.SetValue(health);
  if (!healthVfx->isPlaying()) healthVfx->Play();
}

void PlayerHealthSystem::Reflect(TypeBuilder<PlayerHealthSystem>& t) {
  t.Field("_stateMachine", &PlayerHealthSystem::_stateMachine).State();
  t.Field("health", &PlayerHealthSystem::health);
  t.Field("baseHealth", &PlayerHealthSystem::baseHealth).Positive();
  t.Field("healtIncreaser", &PlayerHealthSystem::healtIncreaser);
  t.Field("healthVfx", &PlayerHealthSystem::healthVfx);
  t.Method("DecreaseHealth", &PlayerHealthSystem::DecreaseHealthFromTool);
  t.Method("UpgradePlayerHealth", &PlayerHealthSystem::UpgradePlayerHealth);
  t.Method("IncreaseHealth", &PlayerHealthSystem::IncreaseHealth);
}

}  // namespace evac
