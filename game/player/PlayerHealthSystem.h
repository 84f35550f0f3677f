// The character's health: 5 per zombie blow, healing in the safe area, the health upgrade
// keeping the share of the maximum, and defeat at 0.
#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
class EnemyStateMachine;
class ParticleSystem;
class PlayerStateMachine;

class PlayerHealthSystem : public Behaviour {
 public:
  static constexpr float kDamagePerBlow = 5;

  Ref<PlayerStateMachine> _stateMachine;
  float health = 100;         // current; authored start value
  float baseHealth = 100;     // maximum at upgrade level 1 [Limit: > 0]
  float healtIncreaser = 20;  // added to the maximum per upgrade level above 1
  Ref<ParticleSystem> healthVfx;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void DecreaseHealth(EnemyStateMachine* enemyStateMachine);
  void UpgradePlayerHealth();
  void IncreaseHealth(float increment);

  static void Reflect(TypeBuilder<PlayerHealthSystem>& t);

 private:
  // One blow with no attacker, for data and scenario calls (the attacker is never used).
  void DecreaseHealthFromTool() { DecreaseHealth(nullptr); }
};

}  // namespace evac
