#include "game/rewards/LevelEndScoreMultiplierController.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PlayerPrefsScope.h"
#include "engine/random/Random.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "game/core/Events.h"
#include "game/core/UIManager.h"

namespace evac {
namespace {

constexpr int kCoinsPerFactor = 5;         // coin icons per unit of the payout factor
constexpr float kCoinInterval = 0.05f;     // [Units: s] between two coin icons
constexpr float kNextLevelDelay = 1.0f;    // [Units: s] after the last coin
constexpr float kTurnBackBeyond = 30.0f;   // [Units: degrees] from the centre

// "F0": fixed point, no decimals, halves away from zero.
std::string FixedNoDecimals(float value) {
  const double rounded = std::round(static_cast<double>(value));
  return std::to_string(static_cast<long long>(rounded));
}

}  // namespace

void LevelEndScoreMultiplierController::OnEnable() {
  Events::LevelCompletedEvent.Subscribe(this, &LevelEndScoreMultiplierController::StartTimer);
  Events::LevelStartedEvent.Subscribe(this, &LevelEndScoreMultiplierController::StopTimer);
}

void LevelEndScoreMultiplierController::OnDisable() {
  Events::LevelCompletedEvent.Unsubscribe(this, &LevelEndScoreMultiplierController::StartTimer);
  Events::LevelStartedEvent.Unsubscribe(this, &LevelEndScoreMultiplierController::StopTimer);
}

float LevelEndScoreMultiplierController::NeedleAngle() const {
  float z = transform().localEulerAngles().z;
  // The rotation goes through a quaternion and back; whole steps of 2 degrees must read as
  // whole numbers, or 330 could read as 329.99997 and turn the needle back a step early.
  z = std::round(z * 1000.0f) / 1000.0f;
  z = std::fmod(z, 360.0f);
  if (z < 0) z += 360.0f;
  return z;
}

int LevelEndScoreMultiplierController::ShownFactor(float z) {
  if (z < 5 || z > 355) return 5;
  if (z < 10 || z > 350) return 4;
  if (z < 20 || z > 340) return 3;
  return 2;
}

int LevelEndScoreMultiplierController::PayoutFactor(float z) { return ShownFactor(z) - 1; }

void LevelEndScoreMultiplierController::StartTimer() {
  isStart = true;
  isPaying = false;
  StartCoroutine(TimerStarted());
}

void LevelEndScoreMultiplierController::StopTimer() { isStart = false; }

Routine LevelEndScoreMultiplierController::TimerStarted() {
  while (isStart) {
    const float z = NeedleAngle();
    if ((z > kTurnBackBeyond && z < 180) || (z > 180 && z < 360 - kTurnBackBeyond)) a = -a;
    Vector3 euler = transform().localEulerAngles();
    float next = std::fmod(z + a, 360.0f);
    if (next < 0) next += 360.0f;
    euler.z = next;
    transform().SetLocalEulerAngles(euler);
    MultiplierPreview(ShownFactor(NeedleAngle()));
    co_await WaitForSecondsRealtime(Time::deltaTime());
  }
}

void LevelEndScoreMultiplierController::MultiplierPreview(int factor) {
  UIManager& ui = *UIManager::Instance;
  ui.finalScore->text = UIManager::DefaultText(ui.inGameScore * static_cast<float>(factor));
}

void LevelEndScoreMultiplierController::ScoreMultiplier() {
  // A second tap (or one from a button not yet locked) must not pay twice or ask for the
  // next level twice.
  if (isPaying) return;
  isPaying = true;
  StartCoroutine(Payout(PayoutFactor(NeedleAngle())));
}

Routine LevelEndScoreMultiplierController::Payout(int multiplier) {
  UIManager& ui = *UIManager::Instance;
  Ref<UIManager> manager(&ui);
  manager->StartCoroutine(manager->ProtectScreen());
  isStart = false;
  // Whole earnings times the extra factor, in integers; held in 64 bits so a huge balance
  // cannot wrap round to a negative payout.
  const double whole = std::trunc(static_cast<double>(manager->inGameScore));
  const int64_t earnings = static_cast<int64_t>(std::clamp(whole, double{INT32_MIN}, double{INT32_MAX}));
  {
    // The bonus and the earnings are one save: a kill between them must not pay only half.
    PlayerPrefsScope save;
    manager->ScoreAdd(static_cast<float>(earnings * (multiplier - 1)));
    manager->finalScore->text = FixedNoDecimals(manager->inGameScore);
    manager->score = UIManager::FiniteSum(manager->score, manager->inGameScore);
    manager->hudScore->text = UIManager::DefaultText(manager->score);
    manager->inGameScore = 0;
    PlayerPrefs::SetFloat("Score", manager->score);
  }

  World& world = World::Current();
  for (int i = 0; i < kCoinsPerFactor * multiplier; ++i) {
    const int x = Random::Range(-100, 100);
    const int y = Random::Range(-100, 100);
    GameObject* coin = world.Instantiate(manager->_coinUIPrefab, &manager->transform());
    coin->transform().SetLocalPosition(Vector3(static_cast<float>(x), static_cast<float>(y), 0));
    co_await WaitForSeconds(kCoinInterval);
  }
  co_await WaitForSeconds(kNextLevelDelay);
  manager->NextLevel();
}

void LevelEndScoreMultiplierController::Reflect(TypeBuilder<LevelEndScoreMultiplierController>& t) {
  t.Field("isStart", &LevelEndScoreMultiplierController::isStart).State();
  t.Field("a", &LevelEndScoreMultiplierController::a);
  t.Field("isPaying", &LevelEndScoreMultiplierController::isPaying).State();
  t.Method("StartTimer", &LevelEndScoreMultiplierController::StartTimer);
  t.Method("StopTimer", &LevelEndScoreMultiplierController::StopTimer);
  t.Method("ScoreMultiplier", &LevelEndScoreMultiplierController::ScoreMultiplier);
  // The needle's angle in degrees, for tools and scenarios that place it.
  t.Property<float>(
       "angle", [](const LevelEndScoreMultiplierController& c) { return c.NeedleAngle(); },
       [](LevelEndScoreMultiplierController& c, float z) {
         Vector3 euler = c.transform().localEulerAngles();
         euler.z = z;
         c.transform().SetLocalEulerAngles(euler);
       })
      .State();
}

}  // namespace evac
