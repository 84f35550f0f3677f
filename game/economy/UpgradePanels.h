// Shows and hides the upgrade interface: one main panel (scaled in and out) with the
// character, weapon and drone sub-panels. An upgrade zone opens it on the weapons page with
// both tabs, a drone upgrade zone on the drone page without tabs; the close button hides it.
// While it shows, the tab of the page on view is marked and the buy buttons the balance cannot
// pay for are greyed.
#pragma once

#include <vector>

#include "engine/math/Color.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
class GameObject;

class UpgradePanels : public Behaviour {
 public:
  static constexpr float kScaleSeconds = 0.5f;  // [Units: s] opening and closing

  Ref<GameObject> mainPanel;  // shown at scale 1, hidden at scale 0
  Ref<GameObject> characterPanel;
  Ref<GameObject> weaponsPanel;
  Ref<GameObject> dronePanel;
  Ref<GameObject> characterButton;  // tab to characterPanel
  Ref<GameObject> weaponsButton;    // tab to weaponsPanel
  std::vector<Ref<GameObject>> panels;  // character, weapons, drone; built when created
  Color selectedTabColor{0.98f, 0.74f, 0.2f, 1};  // the tab of the page on view
  Color tabColor{0.22f, 0.28f, 0.46f, 1};         // the other tab
  Color buyColor{0.22f, 0.78f, 0.38f, 1};         // a buy button the balance pays for (or maxed)
  Color shortColor{0.4f, 0.42f, 0.46f, 1};        // a buy button the balance is below

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void LateUpdate() override;

  void UpgradeSystemEnabled();
  void DroneUpgradeSystemEnabled();
  // Also leaves the weapons page selected for the next opening.
  void CloseAllUpgradeSystem();
  void ActivateCharacterPanel();
  void ActivateWeaponsPanel();

  static void Reflect(TypeBuilder<UpgradePanels>& t);

 private:
  void ActivatePanel(const Ref<GameObject>& panel);
  void SetTabs(bool shown);
  void MarkTabs();
  void ShowAffordable();
};

}  // namespace evac
