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
  float inUpgradeFieldSeconds = 0;
  bool uiOpened = false;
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
};

}  // namespace evac
