// The drone's purchase zone: its panel opens while the character stands in the "Drone" volume,
// its label shows the price, and the buy button buys the drone once (a balance equal to the
// price is enough). Once the drone is owned, on this and every later level, the zone shrinks
// away and the drone upgrade zone is shown instead.
#pragma once

#include "engine/math/Color.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "game/economy/IPurchasable.h"

namespace evac {

template <class T>
class TypeBuilder;
class BoxCollider;
class DroneStateMachine;
class GameObject;
class Image;
class Text;

class DronePurchasingSystem : public Behaviour, public IPurchasable {
 public:
  static constexpr float kPanelSeconds = 0.5f;  // [Units: s] panel in and out
  static constexpr float kSwapSeconds = 0.3f;   // [Units: s] zone out, upgrade zone in
  static constexpr float kUpgradeZoneScale = 0.65528f;

  Ref<GameObject> panel;           // the purchase panel with the price and the buy button
  float value = 100;               // [Units: money] [Limit: >= 0] the price
  Ref<BoxCollider> triggerCollider;  // the "Drone" volume
  Ref<GameObject> upgradeSystem;   // the drone upgrade zone, hidden until the drone is owned
  Ref<Text> valueText;             // shows the price
  Ref<DroneStateMachine> droneStateMachine;
  Ref<Image> buyButtonImage;                // optional; greyed while the balance is below the price
  Color buyColor{0.22f, 0.78f, 0.38f, 1};   // the buy button when the balance pays
  Color shortColor{0.4f, 0.42f, 0.46f, 1};  // the buy button when it does not

  void Start() override;
  void LateUpdate() override;

  void MakeOpeningAction() override;
  void MakeClosingAction() override;
  void PurchaseButtonPressed();
  // The drone is owned: swap the zones, start the drone and tell everyone who depends on it.
  void DronePlanesChanged();
  // The saved ownership: "Drone" holds 1.
  static bool IsOwned();

  static void Reflect(TypeBuilder<DronePurchasingSystem>& t);
};

}  // namespace evac
