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
  static constexpr float kStackLocalZ = -0.3f;      // [Units: m] just behind the character's centre
  static constexpr float kRiseSeconds = 0.5f;       // [Units: s] a bill's arc onto the stack
  static constexpr float kReleaseGapSeconds = 0.03f;  // [Units: s] between bills flying in
  static constexpr float kFlyInSeconds = 0.8f;      // [Units: s] a cashed bill's flight, then it goes
  static constexpr float kMaxUiPulseScale = 1.2f;
  static constexpr float kMaxUiBlinkAlpha = 0.5f;
  static constexpr float kMaxUiBlinkSeconds = 0.6f;  // [Units: s] each way

  std::vector<Ref<GameObject>> moneyList;  // bottom first
  float incramentValue = 0.1f;   // [Units: m] vertical spacing of the bills
  float startPosY = 1;           // [Units: m] local height of the stack's base
  Vector3 moneyLocalScale{1, 1, 1};  // a bill's local scale on the stack
  int maxStack = 10;             // [Limit: >= 1]
  Vector3 playerCenter{0, 1, 0};  // [Units: m] local point the cashed bills fly into
  float moneyValue = 1;          // [Units: money] per bill; recomputed by UpgradeIncome
  float baseMoney = 1;           // [Units: money] per bill at income level 1
  float moneyIncreament = 1;     // [Units: money] added per income level above 1
  Ref<GameObject> maxUI;         // the full-stack indicator; starts hidden
  Ref<SpriteRenderer> maxUiRenderer;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

  // Ignored while the stack is full: the bill stays on the ground with its trigger on.
  void CollectObject(GameObject& obj) override;
  // Credits every carried bill at once, then flies them into the character, top first.
  void ReleaseAllTheMoney();
  void UpgradeIncome();
  Routine MoneyTweening(std::vector<Ref<GameObject>> copyList);
  Routine DestroyMoney(Ref<GameObject> bill);

  static void Reflect(TypeBuilder<PlayerMoneyPositioner>& t);
};

}  // namespace evac
