/*
 * Carries collected bills as children of the character and turns them into balance when the stack
 * is released. CollectObject appends to moneyList and sends each bill to its slot.
 * ReleaseAllTheMoney credits the balance, empties the list and leaves the flight to coroutines, so
 * the animation has no bearing on the amount. UpgradeIncome changes the value per bill whenever an
 * upgrade is announced.
 */
#include "game/economy/PlayerMoneyPositioner.h"

#include <utility>

#include "engine/physics/BoxCollider.h"
#include "engine/prefs/PlayerPrefsScope.h"
#include "engine/random/Random.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/DOTween.h"
#include "game/core/Events.h"
#include "game/core/Helper.h"
#include "game/core/ProjectTags.h"
#include "game/core/UIManager.h"
#include "game/economy/MoneyController.h"
#include "game/economy/UpgradeSystem.h"
#include "game/core/GameSounds.h"

namespace evac {

void PlayerMoneyPositioner::Awake() {
  // CollectObject never goes past maxStack and clear() keeps the storage, so with an unchanged
  // maxStack collecting does not reallocate.
  moneyList.reserve(static_cast<size_t>(maxStack));
  maxUiRenderer = maxUI->GetComponent<SpriteRenderer>();
}

void PlayerMoneyPositioner::OnEnable() {
  Events::onPlayerUpgraded.Subscribe(this, &PlayerMoneyPositioner::UpgradeIncome);
}

void PlayerMoneyPositioner::OnDisable() {
  Events::onPlayerUpgraded.Unsubscribe(this, &PlayerMoneyPositioner::UpgradeIncome);
}

void PlayerMoneyPositioner::Start() {
  // The blink runs for the whole level; it only shows while the indicator is active.
  Transform& indicator = maxUI->transform();
  // Endless there-and-back: 0.6 s up to 1.2 times the starting scale, then 0.6 s down again.
  tween::DOScale(indicator, indicator.localScale() * kMaxUiPulseScale, kMaxUiBlinkSeconds)
      .SetLoops(-1, LoopType::Yoyo);
  SpriteRenderer& sprite = *maxUiRenderer;
  Color faded = sprite.color;
  faded.a = kMaxUiBlinkAlpha;
  // The delay is one way of the pulse, so the fade starts at full size: the indicator is opaque
  // when largest and faintest when smallest.
  tween::DOColor(sprite, faded, kMaxUiBlinkSeconds)
      .SetLoops(-1, LoopType::Yoyo)
      .SetDelay(kMaxUiBlinkSeconds);
}

void PlayerMoneyPositioner::CollectObject(GameObject& obj) {
  if (static_cast<int>(moneyList.size()) >= maxStack) return;
  // Switched off at once so that a carried bill cannot trigger another pick-up.
  Deref(obj.GetComponent<MoneyController>())._boxCollider->SetEnabled(false);
  Transform& bill = obj.transform();
  // Parent first: the local scale, rotation and target below are relative to the character.
  bill.SetParent(&transform());
  bill.SetLocalScale(moneyLocalScale);
  bill.SetLocalRotation(Quaternion::identity());
  moneyList.emplace_back(obj);
  GameSounds::Play(SoundEffect::Coin);
  const int n = static_cast<int>(moneyList.size());
  // n already counts this bill. With a base of 1 and a spacing of 0.1 the first one sits at 1.1
  // and the tenth at 2.0.
  const Vector3 target{0, startPosY + incramentValue * static_cast<float>(n), kStackLocalZ};
  StartCoroutine(Helper::MovetoPointWithRisingLocally(obj, target, kRiseSeconds));
  if (n == maxStack) maxUI->SetActive(true);
  // The indicator rides on the newest bill, full or not.
  maxUI->transform().SetLocalPosition(target);
}

void PlayerMoneyPositioner::ReleaseAllTheMoney() {
  maxUI->SetActive(false);
  // The whole credit is booked now, before any bill moves; an empty stack allocates nothing.
  std::vector<Ref<GameObject>> copyList;
  copyList.reserve(moneyList.size());
  {
    // One save for the whole stack: a kill mid-way keeps all the bills' value or none of it.
    PlayerPrefsScope save;
    for (const Ref<GameObject>& bill : moneyList) {
      copyList.push_back(bill);
      UIManager::Instance->CashIn(moneyValue);
    }
  }
  // Emptied before the flight starts, so bills picked up meanwhile begin a new stack from the
  // bottom and cannot be credited twice.
  moneyList.clear();
  // The coroutine outlives this call, so it takes the copied list as its own.
  StartCoroutine(MoneyTweening(std::move(copyList)));
}

Routine PlayerMoneyPositioner::MoneyTweening(std::vector<Ref<GameObject>> copyList) {
  // The decrement sits in the test because i is unsigned: three bills give 2, 1, 0, and an empty
  // list ends at once without wrapping.
  for (size_t i = copyList.size(); i-- > 0;) {
    const Ref<GameObject> bill = copyList[i];
    Transform& t = bill->transform();
    const float rx = static_cast<float>(Random::Range(-2, 2));
    const Vector3 world = t.position();
    const float rz = Random::Range(-2.0f, 2.0f);
    // The jump runs alongside the rotation, so the first part lasts the longer 0.5 s; the move to
    // playerCenter adds 0.3 s. The total of 0.8 s must match kFlyInSeconds, or DestroyMoney hides
    // the bill too early or too late.
    DOTween::Sequence()
        .Append(tween::DOLocalRotate(t, {rx - world.x, 2, rz - world.z}, 0.5f, RotateMode::Fast))
        .Join(tween::DOLocalJump(t, {rx, world.y + 2, rz}, 1, 1, 0.3f))
        .Append(tween::DOLocalMove(t, playerCenter, 0.3f))
        .SetTarget(t);
    // Started separately, not awaited, so the next bill leaves after the short gap. Ten bills are
    // all under way after about 0.27 s.
    StartCoroutine(DestroyMoney(bill));
    // One tick per bill as it leaves the stack, so the count is heard.
    GameSounds::Play(SoundEffect::CashIn);
    co_await WaitForSeconds(kReleaseGapSeconds);
  }
}

Routine PlayerMoneyPositioner::DestroyMoney(Ref<GameObject> bill) {
  co_await WaitForSeconds(kFlyInSeconds);
  // Only deactivates the bill; the object itself is not destroyed.
  bill->SetActive(false);
}

void PlayerMoneyPositioner::UpgradeIncome() {
  const UpgradeElement& income = Deref(UpgradeSystem::Instance->GetUpgradeValue(ProjectTags::PLAYER_INCOME));
  // With the default fields level 1 pays 1 and level 3 pays 1 + 1 * 2 = 3 per bill. The value is
  // read at release, so bills already on the stack are paid at the new rate.
  moneyValue = baseMoney + moneyIncreament * static_cast<float>(income.value - 1);
}

void PlayerMoneyPositioner::Reflect(TypeBuilder<PlayerMoneyPositioner>& t) {
  t.Field("moneyList", &PlayerMoneyPositioner::moneyList).State();
  t.Field("incramentValue", &PlayerMoneyPositioner::incramentValue);
  t.Field("startPosY", &PlayerMoneyPositioner::startPosY);
  t.Field("moneyLocalScale", &PlayerMoneyPositioner::moneyLocalScale);
  // At zero no bill could be taken, and a negative count would become a huge size in Awake's
  // reserve.
  t.Field("maxStack", &PlayerMoneyPositioner::maxStack).Min(1);
  t.Field("playerCenter", &PlayerMoneyPositioner::playerCenter);
  t.Field("moneyValue", &PlayerMoneyPositioner::moneyValue);
  t.Field("baseMoney", &PlayerMoneyPositioner::baseMoney);
  t.Field("moneyIncreament", &PlayerMoneyPositioner::moneyIncreament);
  t.Field("maxUI", &PlayerMoneyPositioner::maxUI);
  t.Field("maxUiRenderer", &PlayerMoneyPositioner::maxUiRenderer).State();
  t.Method("ReleaseAllTheMoney", &PlayerMoneyPositioner::ReleaseAllTheMoney);
  t.Method("UpgradeIncome", &PlayerMoneyPositioner::UpgradeIncome);
}

}  // namespace evac
