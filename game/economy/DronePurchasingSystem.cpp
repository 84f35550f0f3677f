#include "game/economy/DronePurchasingSystem.h"

#include "engine/physics/BoxCollider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PlayerPrefsScope.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweening.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/Events.h"
#include "game/core/GameSounds.h"
#include "game/core/UIManager.h"
#include "game/economy/DroneStateMachine.h"

namespace evac {

bool DronePurchasingSystem::IsOwned() {
  return PlayerPrefs::HasKey(DroneStateMachine::kOwnedKey) && PlayerPrefs::GetInt(DroneStateMachine::kOwnedKey) == 1;
}

void DronePurchasingSystem::Start() {
  upgradeSystem->transform().SetLocalScale(Vector3::zero());
  upgradeSystem->SetActive(false);
  valueText->text = UIManager::DefaultText(value);
  panel->transform().SetLocalScale(Vector3::zero());
  if (IsOwned()) DronePlanesChanged();
}

void DronePurchasingSystem::LateUpdate() {
  // Only while the panel shows; a balance equal to the price pays.
  Image* button = buyButtonImage.Get();
  const UIManager* ui = UIManager::Instance.Get();
  if (!button || !ui || panel->transform().localScale().x <= 0) return;
  button->color = ui->score >= value ? buyColor : shortColor;
}

void DronePurchasingSystem::MakeOpeningAction() { tween::DOScale(panel->transform(), Vector3::one(), kPanelSeconds); }

void DronePurchasingSystem::MakeClosingAction() { tween::DOScale(panel->transform(), Vector3::zero(), kPanelSeconds); }

void DronePurchasingSystem::PurchaseButtonPressed() {
  // The panel takes half a second to shrink after a purchase and its button still answers
  // meanwhile: a quick second tap must not pay for the same drone again.
  if (IsOwned()) return;
  UIManager& ui = *UIManager::Instance;
  if (value > ui.score) {
    GameSounds::Play(SoundEffect::Refused);
    return;
  }
  {
    // The charge and the ownership are one save, made before anyone hears of the drone: a
    // listener of the purchase that fails must not leave the drone owned and the money kept.
    PlayerPrefsScope save;
    ui.ScoreAdd(-value);
    PlayerPrefs::SetInt(DroneStateMachine::kOwnedKey, 1);
  }
  GameSounds::Play(SoundEffect::Purchase);
  DronePlanesChanged();
}

void DronePurchasingSystem::DronePlanesChanged() {
  tween::DOScale(panel->transform(), Vector3::zero(), kPanelSeconds);
  triggerCollider->SetEnabled(false);
  upgradeSystem->SetActive(true);
  tween::DOScale(upgradeSystem->transform(), kUpgradeZoneScale, kSwapSeconds);
  Ref<GameObject> zone = &gameObject();
  tween::DOScale(transform(), Vector3::zero(), kSwapSeconds).OnComplete([zone] { zone->SetActive(false); });
  droneStateMachine->PurchaseDrone();
  if (Events::onPlayerUpgraded.HasSubscribers()) Events::onPlayerUpgraded.Raise();
  if (Events::onDroneStartedFlying.HasSubscribers()) Events::onDroneStartedFlying.Raise();
}

void DronePurchasingSystem::Reflect(TypeBuilder<DronePurchasingSystem>& t) {
  t.Field("panel", &DronePurchasingSystem::panel);
  t.Field("value", &DronePurchasingSystem::value).Min(0);
  t.Field("triggerCollider", &DronePurchasingSystem::triggerCollider);
  t.Field("upgradeSystem", &DronePurchasingSystem::upgradeSystem);
  t.Field("valueText", &DronePurchasingSystem::valueText);
  t.Field("droneStateMachine", &DronePurchasingSystem::droneStateMachine);
  t.Field("buyButtonImage", &DronePurchasingSystem::buyButtonImage);
  t.Field("buyColor", &DronePurchasingSystem::buyColor);
  t.Field("shortColor", &DronePurchasingSystem::shortColor);
  t.Method("PurchaseButtonPressed", &DronePurchasingSystem::PurchaseButtonPressed);
  t.Method("MakeOpeningAction", &DronePurchasingSystem::MakeOpeningAction);
  t.Method("MakeClosingAction", &DronePurchasingSystem::MakeClosingAction);
}

}  // namespace evac
