/*
 * Moves the door's blend shape whenever the safe area event arrives. The event's flag picks the
 * end weight, and a coroutine carries the weight there over about one second, one write per frame.
 * The door listens only between OnEnable and OnDisable.
 */
#include "game/hostages/DoorController.h"

#include "engine/anim/Animator.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/BlendShapes.h"
#include "engine/time/Time.h"
#include "game/core/Events.h"
#include "game/core/GameSounds.h"

namespace evac {

void DoorController::Awake() {
  _skinnedMeshRenderer = GetComponentInChildren<BlendShapes>();
  _animator = GetComponentInChildren<Animator>();
}

void DoorController::OnEnable() {
  Events::onPlayerInteractedWithSafeArea.Subscribe(this, &DoorController::OnSafeAreaInteracted);
}

void DoorController::OnDisable() {
  Events::onPlayerInteractedWithSafeArea.Unsubscribe(this, &DoorController::OnSafeAreaInteracted);
}

void DoorController::OnSafeAreaInteracted(bool isIn) {
  GameSounds::Play(SoundEffect::Door);
  // The previous ease has to stop first, otherwise two routines would write the same weight each
  // frame and pull it towards different ends.
  StopAllCoroutines();
  StartCoroutine(DoorAnimator(isIn ? kShutWeight : kOpenWeight));
}

Routine DoorController::DoorAnimator(float endValue) {
  float keyValue = _skinnedMeshRenderer->GetBlendShapeWeight(0);
  float interval = 0;
  // Each frame closes a growing share of what is left (none on the first), so the door eases
  // in; the last step lands exactly on the end value.
  while (interval <= 1) {
    // With 0.1 s frames, opening from 0 to 100 gives 0, then 10 (a tenth of 100), then 28 (a fifth
    // of the remaining 90).
    keyValue += (endValue - keyValue) * Mathf::Clamp01(interval);
    _skinnedMeshRenderer->SetBlendShapeWeight(0, keyValue);
    interval += Time::deltaTime();
    co_await NextFrame();
  }
  _skinnedMeshRenderer->SetBlendShapeWeight(0, endValue);
}

void DoorController::Reflect(TypeBuilder<DoorController>& t) {
  t.Field("_skinnedMeshRenderer", &DoorController::_skinnedMeshRenderer).State();
  t.Field("_animator", &DoorController::_animator).State();
  t.Method("OnSafeAreaInteracted", &DoorController::OnSafeAreaInteracted);
}

}  // namespace evac
