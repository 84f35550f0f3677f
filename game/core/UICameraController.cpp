/*
 * Switches one confetti object on and off in answer to two game events. Awake claims Instance,
 * OnEnable subscribes only for the holder of that claim, and OnDisable drops both subscriptions.
 * The claim has to come before the check in OnEnable, or that enable would subscribe to nothing.
 */
#include "game/core/UICameraController.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/core/Events.h"

namespace evac {

void UICameraController::Awake() {
  if (Instance) {
    World::Current().Destroy(&gameObject());
    return;
  }
  Instance = this;
  World::Current().DontDestroyOnLoad(gameObject());
}

void UICameraController::OnDestroy() {
  // A rejected copy gets destroyed as well; without this check its end would empty Instance while
  // the real holder lives on.
  if (IsLive()) Instance = nullptr;
}

void UICameraController::OnEnable() {
  // A copy on its way out must not show a second confetti.
  if (!IsLive()) return;
  Events::LevelCompletedEvent.Subscribe(this, &UICameraController::EnableConfetties);
  Events::StopConfettiesEvent.Subscribe(this, &UICameraController::DisableConfetties);
}

void UICameraController::OnDisable() {
  Events::LevelCompletedEvent.Unsubscribe(this, &UICameraController::EnableConfetties);
  Events::StopConfettiesEvent.Unsubscribe(this, &UICameraController::DisableConfetties);
}

void UICameraController::EnableConfetties() { _particleConfetiEffect->SetActive(true); }

void UICameraController::DisableConfetties() { _particleConfetiEffect->SetActive(false); }

void UICameraController::Reflect(TypeBuilder<UICameraController>& t) {
  t.Field("_particleConfetiEffect", &UICameraController::_particleConfetiEffect);
  t.Method("EnableConfetties", &UICameraController::EnableConfetties);
  t.Method("DisableConfetties", &UICameraController::DisableConfetties);
}

}  // namespace evac
