#include "game/economy/UpgradePanels.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/DOTween.h"
#include "game/core/Events.h"

namespace evac {

void UpgradePanels::Awake() {
  panels = {characterPanel, weaponsPanel, dronePanel};
}

void UpgradePanels::OnEnable() {
  Events::onUpgradeSystemEnabled.Subscribe(this, &UpgradePanels::UpgradeSystemEnabled);
  Events::onDroneUpgradeSystemEnabled.Subscribe(this, &UpgradePanels::DroneUpgradeSystemEnabled);
}

void UpgradePanels::OnDisable() {
  Events::onUpgradeSystemEnabled.Unsubscribe(this, &UpgradePanels::UpgradeSystemEnabled);
  Events::onDroneUpgradeSystemEnabled.Unsubscribe(this, &UpgradePanels::DroneUpgradeSystemEnabled);
}

void UpgradePanels::Start() {
  mainPanel->transform().SetLocalScale(Vector3::zero());
  ActivatePanel(characterPanel);
  SetTabs(false);
}

void UpgradePanels::UpgradeSystemEnabled() {
  tween::DOScale(mainPanel->transform(), Vector3::one(), kScaleSeconds);
  ActivatePanel(weaponsPanel);
  SetTabs(true);
}

void UpgradePanels::DroneUpgradeSystemEnabled() {
  tween::DOScale(mainPanel->transform(), Vector3::one(), kScaleSeconds);
  ActivatePanel(dronePanel);
  SetTabs(false);
}

void UpgradePanels::CloseAllUpgradeSystem() {
  // A still-running opening tween is left alone; the two run side by side.
  tween::DOScale(mainPanel->transform(), Vector3::zero(), kScaleSeconds);
  ActivatePanel(weaponsPanel);
}

void UpgradePanels::ActivateCharacterPanel() { ActivatePanel(characterPanel); }

void UpgradePanels::ActivateWeaponsPanel() { ActivatePanel(weaponsPanel); }

void UpgradePanels::ActivatePanel(const Ref<GameObject>& panel) {
  for (const Ref<GameObject>& entry : panels) entry->SetActive(entry == panel);
}

void UpgradePanels::SetTabs(bool shown) {
  weaponsButton->SetActive(shown);
  characterButton->SetActive(shown);
}

void UpgradePanels::Reflect(TypeBuilder<UpgradePanels>& t) {
  t.Field("mainPanel", &UpgradePanels::mainPanel);
  t.Field("characterPanel", &UpgradePanels::characterPanel);
  t.Field("weaponsPanel", &UpgradePanels::weaponsPanel);
  t.Field("dronePanel", &UpgradePanels::dronePanel);
  t.Field("characterButton", &UpgradePanels::characterButton);
  t.Field("weaponsButton", &UpgradePanels::weaponsButton);
  t.Field("panels", &UpgradePanels::panels).State();
  t.Method("UpgradeSystemEnabled", &UpgradePanels::UpgradeSystemEnabled);
  t.Method("DroneUpgradeSystemEnabled", &UpgradePanels::DroneUpgradeSystemEnabled);
  t.Method("CloseAllUpgradeSystem", &UpgradePanels::CloseAllUpgradeSystem);
  t.Method("ActivateCharacterPanel", &UpgradePanels::ActivateCharacterPanel);
  t.Method("ActivateWeaponsPanel", &UpgradePanels::ActivateWeaponsPanel);
}

}  // namespace evac
