/*
 * Spawns a batch of icons under the money counter and flies them to it one after another.
 * SpawnMoney places the whole batch in one call, then hands the list to the SendMoneys coroutine,
 * which staggers the flights. The balance changes only in each flight's completion callback, so it
 * rises in steps.
 */
#include "game/rewards/MoneyTransformer.h"

#include "engine/assets/TemplateCodec.h"
#include "engine/random/Random.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenExtensions.h"
#include "engine/ui/Text.h"
#include "game/core/Events.h"
#include "game/core/UIManager.h"

namespace evac {
namespace {

constexpr int kIcons = 10;
constexpr float kScatter = 0.2f;        // [Units: m] round the earning point
constexpr float kFlightSeconds = 0.4f;
constexpr float kInterval = 0.05f;      // [Units: s] between two icons setting off
constexpr int kArrivalPulseMs = 5;

}  // namespace

// The choice is made once, so changing isCoin after waking does not change the icon.
void MoneyTransformer::Awake() { objectToSpawn = isCoin ? coin2D : money2D; }

void MoneyTransformer::OnEnable() { Events::SpawnMoneyEvent.Subscribe(this, &MoneyTransformer::SpawnMoney); }

void MoneyTransformer::OnDisable() { Events::SpawnMoneyEvent.Unsubscribe(this, &MoneyTransformer::SpawnMoney); }

void MoneyTransformer::SpawnMoney(Vector3 position, float moneyCount) {
  UIManager& ui = *UIManager::Instance;
  Transform& counter = ui.hudScore->transform();
  Camera& camera = *Ref<Camera>(Camera::main());
  World& world = World::Current();
  std::vector<Ref<GameObject>> moneys;
  moneys.reserve(kIcons);
  for (int i = 0; i < kIcons; ++i) {
    const float dx = Random::Range(-kScatter, kScatter);
    const float dy = Random::Range(-kScatter, kScatter);
    // The scatter is added in world units before projection, so the icons surround the earning
    // point itself.
    const Vector3 screen = camera.WorldToScreenPoint(Vector3(position.x + dx, position.y + dy, position.z));
    // The interface is laid out in screen points, so a screen point is where the icon goes.
    GameObject* icon = world.Instantiate(objectToSpawn, Vector3(screen.x, screen.y, 0), counter.rotation(), &counter);
    icon->transform().SetLocalScale(scaleOfCoinOrMoney);
    moneys.push_back(icon);
  }
  StartCoroutine(SendMoneys(std::move(moneys), moneyCount));
}

// The list is taken by value because the coroutine outlives the SpawnMoney call that built it.
Routine MoneyTransformer::SendMoneys(std::vector<Ref<GameObject>> moneys, float moneyCount) {
  // With ten icons, an amount of 50 gives shares of 5. The list is never empty here, as SpawnMoney
  // always adds kIcons entries.
  const float share = moneyCount / static_cast<float>(moneys.size());
  for (const Ref<GameObject>& money : moneys) {
    Transform& icon = money->transform();
    const Vector3 to = UIManager::Instance->hudScore->transform().position();
    // The callback copies the reference and the share, since it runs after the loop has moved on:
    // flights last 0.4 s but start 0.05 s apart.
    tween::DOMove(icon, to, kFlightSeconds).SetEase(Ease::InOutFlash).OnComplete([money, share] {
      UIManager& ui = *UIManager::Instance;
      ui.ScoreAdd(share);
      ui.Vibrate(kArrivalPulseMs);
      money->SetActive(false);
    });
    // Shrinks to half the starting x scale over the same time as the move, so 1 ends at 0.5.
    tween::DOScale(icon, icon.localScale().x * 0.5f, kFlightSeconds);
    co_await WaitForSeconds(kInterval);
  }
}

void MoneyTransformer::Reflect(TypeBuilder<MoneyTransformer>& t) {
  t.Field("money2D", &MoneyTransformer::money2D);
  t.Field("coin2D", &MoneyTransformer::coin2D);
  t.Field("scaleOfCoinOrMoney", &MoneyTransformer::scaleOfCoinOrMoney);
  t.Field("isCoin", &MoneyTransformer::isCoin);
  t.Field("objectToSpawn", &MoneyTransformer::objectToSpawn).State();
  t.Method("SpawnMoney", &MoneyTransformer::SpawnMoney);
}

}  // namespace evac
