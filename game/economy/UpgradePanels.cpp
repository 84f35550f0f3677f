/*
 * Drives the upgrade window through two separate switches: the main panel's scale decides whether
 * it is seen, and the active flags of the three pages decide what it shows. The two zone events
 * and the close method start a scale tween and pick a page, and a page change recolours the tabs.
 * Button colours are polled in LateUpdate from the balance in UIManager and the prices in
 * UpgradeSystem. Awake has to fill the page list before a page is selected.
 */
#include "game/economy/UpgradePanels.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweening.h"
#include "engine/ui/Image.h"
#include "game/core/Events.h"
#include "game/core/UIManager.h"
#include "game/economy/UpgradeSystem.h"

namespace evac {

void UpgradePanels::Awake() {
  // Page switching walks this list, so a page left out of it would not be hidden when another
  // opens.
  panels = {characterPanel, weaponsPanel, dronePanel};
}

void UpgradePanels::OnEnable() {
  // Both subscriptions are undone in OnDisable with the same pairs, so a disable and enable cycle
  // does not leave a handler registered twice.
  Events::onUpgradeSystemEnabled.Subscribe(this, &UpgradePanels::UpgradeSystemEnabled);
  Events::onDroneUpgradeSystemEnabled.Subscribe(this, &UpgradePanels::DroneUpgradeSystemEnabled);
}

void UpgradePanels::OnDisable() {
  Events::onUpgradeSystemEnabled.Unsubscribe(this, &UpgradePanels::UpgradeSystemEnabled);
  Events::onDroneUpgradeSystemEnabled.Unsubscribe(this, &UpgradePanels::DroneUpgradeSystemEnabled);
}

void UpgradePanels::Start() {
  // Hidden at once, without a tween. The button colours are then set explicitly, because
  // LateUpdate skips them at scale 0.
  mainPanel->transform().SetLocalScale(Vector3::zero());
  ActivatePanel(characterPanel);
  SetTabs(false);
  ShowAffordable();
}

void UpgradePanels::LateUpdate() {
  // Only while any of the panel shows: the balance changes in play, not while it is hidden.
  if (mainPanel->transform().localScale().x > 0) ShowAffordable();
}

void UpgradePanels::ShowAffordable() {
  UpgradeSystem* system = UpgradeSystem::Instance.Get();
  UIManager* ui = UIManager::Instance.Get();
  if (!system || !ui) return;
  for (UpgradeElement& element : system->elements) {
    // The level test comes first because a maxed element still carries a computed price, which
    // would grey its button. Otherwise the rule matches the purchase check: base 100, step 50 and
    // level 2 give 200, so a balance of 200 passes and 199 does not.
    const bool affordable = element.value >= UpgradeSystem::kMaxLevel || ui->score >= element.calculatedValue;
    element.ShowAffordable(affordable, buyColor, shortColor);
  }
}

void UpgradePanels::MarkTabs() {
  // Reads the page's own active flag, so with the drone page on view both tabs get the plain
  // colour. An empty page reference counts as not shown.
  auto mark = [this](const Ref<GameObject>& tab, const Ref<GameObject>& page) {
    if (GameObject* button = tab.Get())
      if (Ref<Image> image = button->GetComponent<Image>())
        image->color = page.Get() && page->activeSelf() ? selectedTabColor : tabColor;
  };
  mark(characterButton, characterPanel);
  mark(weaponsButton, weaponsPanel);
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
  // The flags must be settled before MarkTabs, which reads them to choose the colours.
  for (const Ref<GameObject>& entry : panels) entry->SetActive(entry == panel);
  MarkTabs();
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
  // Rebuilt by Awake from the three page references above, hence marked as state.
  t.Field("panels", &UpgradePanels::panels).State();
  t.Field("selectedTabColor", &UpgradePanels::selectedTabColor);
  t.Field("tabColor", &UpgradePanels::tabColor);
  t.Field("buyColor", &UpgradePanels::buyColor);
  t.Field("shortColor", &UpgradePanels::shortColor);
  t.Method("UpgradeSystemEnabled", &UpgradePanels::UpgradeSystemEnabled);
  t.Method("DroneUpgradeSystemEnabled", &UpgradePanels::DroneUpgradeSystemEnabled);
  t.Method("CloseAllUpgradeSystem", &UpgradePanels::CloseAllUpgradeSystem);
  t.Method("ActivateCharacterPanel", &UpgradePanels::ActivateCharacterPanel);
  t.Method("ActivateWeaponsPanel", &UpgradePanels::ActivateWeaponsPanel);
}

}  // namespace evac
