#include "game/rewards/CoinUIMovementController.h"

#include <string>

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "game/core/Events.h"
#include "game/core/Helper.h"
#include "game/core/UIManager.h"

namespace evac {
namespace {

constexpr float kPopSeconds = 0.2f;
constexpr float kFlightSeconds = 0.5f;
constexpr float kLifeAfterPop = 0.55f;    // [Units: s] from take-off to removal
constexpr float kSplashScale = 100.0f;
constexpr int kArrivalPulseMs = 5;
const std::string kSplashTag = "yellowSplash";

}  // namespace

void CoinUIMovementController::Start() {
  // Once per copy: a copy re-enabled by its owner does not fly again.
  if (started_) return;
  started_ = true;
  StartCoroutine(Fly());
}

Routine CoinUIMovementController::Fly() {
  Ref<GameObject> self(&gameObject());
  StartCoroutine(Helper::ScaleChanger(self, Vector3::zero(), Vector3::one(), kPopSeconds));
  co_await WaitForSeconds(kPopSeconds);

  UIManager& ui = *UIManager::Instance;
  StartCoroutine(Helper::MovetoPoint(self, ui.scoreHudCenter->transform().position(), kFlightSeconds));
  co_await WaitForSeconds(kFlightSeconds);

  // The splash goes to the money label, not to the point the coin aimed at.
  const Vector3 splashAt = UIManager::Instance->hudScore->transform().position();
  if (Events::SpawnVFXForUIEvent.HasSubscribers()) Events::SpawnVFXForUIEvent.Raise(kSplashTag, splashAt, kSplashScale);
  UIManager::Instance->Vibrate(kArrivalPulseMs);
  co_await WaitForSeconds(kLifeAfterPop - kFlightSeconds);
  World::Current().Destroy(&gameObject());
}

void CoinUIMovementController::Reflect(TypeBuilder<CoinUIMovementController>&) {}

}  // namespace evac
