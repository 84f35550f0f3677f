// Shows and hides the upgrade interface: one main panel (scaled in and out) with the
// character, weapon and drone sub-panels. An upgrade zone opens it on the weapons page with
// both tabs, a drone upgrade zone on the drone page without tabs; the close button hides it.
#pragma once

#include <vector>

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

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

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
};

}  // namespace evac
