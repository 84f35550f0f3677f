// The character's reactions to the level's trigger volumes, by the volume's tag: phase
// volumes, the helicopter field, upgrade zones, purchase zones, the safe area and doors.
#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
class Collider;
class EnemyDetector;
class PlayerHealthSystem;
class PlayerMoneyPositioner;

class PlayerInteractions : public Behaviour {
 public:
  static constexpr float kUpgradeWaitSeconds = 1;
  static constexpr float kHealPerSecond = 5;

  bool isOnSafeArea = false;
  Ref<Collider> lastHitPhase;
  // Each zone kind keeps its own wait, so standing where an upgrade and a drone upgrade zone
  // overlap does not count two stays per step.
  float inUpgradeFieldSeconds = 0;       // [Units: s] time in the current "Upgrade" zone
  bool uiOpened = false;                 // the current "Upgrade" zone has opened its panel
  float inDroneUpgradeFieldSeconds = 0;  // [Units: s] time in the current "DroneUpgrade" zone
  bool droneUiOpened = false;            // the current "DroneUpgrade" zone has opened its panel
  float additionHealth = 0;
  Ref<PlayerHealthSystem> _playerHealthSystem;
  Ref<PlayerMoneyPositioner> _playerMoneyPositioner;
  Ref<EnemyDetector> _enemyDetector;
  bool doorIsOpen = false;

  void Awake() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  static void Reflect(TypeBuilder<PlayerInteractions>& t);

 private:
  // The wait of the zone kind `volume` belongs to.
  float& UpgradeWaitOf(const Collider& volume);
  bool& UpgradeOpenedOf(const Collider& volume);
};

}  // namespace evac
