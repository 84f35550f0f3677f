// The stack of bills on the character's back: collects bills up to maxStack, shows the
// blinking full-stack indicator, and cashes the whole stack in at the safe area.
#pragma once

#include <vector>

#include "engine/math/Vector3.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "game/economy/ICollector.h"

namespace evac {

template <class T>
class TypeBuilder;
class GameObject;
class SpriteRenderer;

class PlayerMoneyPositioner : public Behaviour, public ICollector {
 public:
  std::vector<Ref<GameObject>> moneyList;  // bottom first
  float incramentValue = 0.1f;   // [Units: m] vertical spacing of the bills
  float startPosY = 1;           // [Units: m] local height of the stack's base
  Vector3 moneyLocalScale{1, 1, 1};
  int maxStack = 10;             // [Limit: >= 1]
  Vector3 playerCenter{0, 1, 0};  // [Units: m] local point the cashed bills fly into
  float moneyValue = 1;
  float baseMoney = 1;
  float moneyIncreament = 1;
  Ref<GameObject> maxUI;
  Ref<SpriteRenderer> maxUiRenderer;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

  void CollectObject(GameObject& obj) override;
  void ReleaseAllTheMoney();
  void UpgradeIncome();
  Routine MoneyTweening(std::vector<Ref<GameObject>> copyList);

  static void Reflect(TypeBuilder<PlayerMoneyPositioner>& t);
};

}  // namespace evac
