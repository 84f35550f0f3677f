// The level scene's upgrade shop: owns the authored upgrade elements, applies their saved
// levels when the level starts, sells one level per button press against the money balance
// and tells the consumers through the three upgrade events. Consumers read a level with
// GetUpgradeValue. One live instance; a second one removes its own object.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "game/economy/UpgradeElement.h"

namespace evac {

template <class T>
class TypeBuilder;

class UpgradeSystem : public Behaviour {
 public:
  static constexpr int kMaxLevel = 3;

  // The live upgrade system; empty when no level scene carries one.
  static inline Ref<UpgradeSystem> Instance;

  std::vector<UpgradeElement> elements;
  std::string maxButtonSprite;  // sprite name shown on an element's button at the maximum level

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // The first element whose tag equals the key (whole string, case-sensitive), or nullptr.
  UpgradeElement* GetUpgradeValue(const std::string& tagOfElement);
  // Buys one level when the element is below the maximum and the balance covers the price.
  void OnUpgradeButtonPressed(const std::string& tagOfUpgradeElement);
  void CalculateElementValues(UpgradeElement& element);
  // Writes every element's level, not only the one just bought.
  void SaveSceneValues();

  // Bound in scene data to the elements' action lists, one per consumer group.
  void OnPlayerUpgraded();
  void OnWeaponsUpgraded();
  void OnDroneUpgraded();

  static void Reflect(TypeBuilder<UpgradeSystem>& t);

 private:
  void SetUpgradeValue(UpgradeElement& element);
  bool IsLive() const { return Instance.Get() == this; }
};

}  // namespace evac
