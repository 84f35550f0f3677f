#include "game/hostages/CageController.h"

#include "engine/physics/Collider.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenExtensions.h"
#include "engine/ui/Image.h"
#include "game/core/Events.h"
#include "game/core/GameSounds.h"
#include "game/core/ProjectTags.h"
#include "game/hostages/HostageStateMachine.h"
#include "game/hostages/HostageStates.h"
#include "game/hostages/PlayerQueueController.h"

namespace evac {

namespace {
// The indicator counts as arrived only when its flight has written the end value.
constexpr float kArrivedSqr = 1e-10f;
}  // namespace

void CageController::Awake() {
  _hostageStateMachine = GetComponentInChildren<HostageStateMachine>();
  _playerQueueController = Deref(GameObject::FindWithTag(Tags::kPlayer)).GetComponent<PlayerQueueController>();
}

void CageController::Start() {
  startPosOfUi = ui->transform().position();
  ui->SetActive(false);
  Transform& hint = helpUi->transform();
  tween::DOScale(hint, hint.localScale() * kHintPulse, kHintSeconds).SetLoops(-1, LoopType::Yoyo);
}

void CageController::OnTriggerEnter(Collider& other) {
  if (isHostageSaved || !other.CompareTag(Tags::kPlayer)) return;
  ui->SetActive(true);
  tween::DOMove(ui->transform(), positionToReach->position(), kFlightSeconds);
  helpUi->SetActive(false);
}

void CageController::OnTriggerStay(Collider& other) {
  if (isHostageSaved || !other.CompareTag(Tags::kPlayer)) return;
  helpUi->SetActive(false);
  if ((ui->transform().position() - positionToReach->position()).sqrMagnitude() >= kArrivedSqr) return;
  sliderUpdateTimer += Time::fixedDeltaTime();
  fillImage->SetFillAmount(sliderUpdateTimer / kFillSeconds);
  if (sliderUpdateTimer < kFillSeconds) return;
  // The creak once, on the step that fills the bar, not on every step that swings again.
  if (sliderUpdateTimer - Time::fixedDeltaTime() < kFillSeconds) GameSounds::Play(SoundEffect::Door);
  // Every step until the unlock starts another swing; only the first to complete unlocks, so
  // walking away mid-swing still frees the hostage.
  tween::DOLocalRotate(door->transform(), Vector3(0, kDoorOpenYaw, 0), kDoorSeconds, RotateMode::Fast)
      .OnComplete([cage = Ref<CageController>(this)] { cage->UnlockCage(); });
}

void CageController::OnTriggerExit(Collider& other) {
  if (isHostageSaved || !other.CompareTag(Tags::kPlayer)) return;
  ui->SetActive(false);
  helpUi->SetActive(true);
  sliderUpdateTimer = 0;
  fillImage->SetFillAmount(0);
  door->transform().SetLocalEulerAngles(Vector3::zero());
  ui->transform().SetPosition(startPosOfUi);
}

void CageController::UnlockCage() {
  if (isHostageSaved) return;
  isHostageSaved = true;
  HostageStateMachine& hostage = *_hostageStateMachine;
  // In the queue before it follows: the follow state looks itself up there to take its spot.
  _playerQueueController->hostages.push_back(&hostage);
  if (Events::onCageUnlocked.HasSubscribers()) Events::onCageUnlocked.Raise();
  hostage.SwitchHostageState(*hostage.FollowPlayerState);
  ui->SetActive(false);
}

void CageController::Reflect(TypeBuilder<CageController>& t) {
  t.Field("ui", &CageController::ui);
  t.Field("fillImage", &CageController::fillImage);
  t.Field("door", &CageController::door);
  t.Field("positionToReach", &CageController::positionToReach);
  t.Field("helpUi", &CageController::helpUi);
  t.Field("_hostageStateMachine", &CageController::_hostageStateMachine).State();
  t.Field("sliderUpdateTimer", &CageController::sliderUpdateTimer).State();
  t.Field("isHostageSaved", &CageController::isHostageSaved).State();
  t.Field("_playerQueueController", &CageController::_playerQueueController).State();
  t.Field("startPosOfUi", &CageController::startPosOfUi).State();
  t.Method("UnlockCage", &CageController::UnlockCage);
}

}  // namespace evac
