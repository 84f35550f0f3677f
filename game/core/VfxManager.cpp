#include "game/core/VfxManager.h"

#include "engine/particles/ParticleSystem.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIParticle.h"
#include "game/core/Events.h"
#include "game/core/PoolSystem.h"
#include "game/core/UIManager.h"

namespace evac {

void VfxManager::Awake() {
  if (Instance) {
    World::Current().Destroy(&gameObject());
    return;
  }
  Instance = this;
  World::Current().DontDestroyOnLoad(gameObject());
}

void VfxManager::OnDestroy() {
  if (IsLive()) Instance = nullptr;
}

void VfxManager::OnEnable() {
  // A copy on its way out must not play every effect twice.
  if (IsLive()) Events::SpawnVFXForUIEvent.Subscribe(this, &VfxManager::SpawnVFXForUI);
}

void VfxManager::OnDisable() { Events::SpawnVFXForUIEvent.Unsubscribe(this, &VfxManager::SpawnVFXForUI); }

void VfxManager::SpawnVFXForUI(const std::string& tag, Vector3 position, float scaleOfVFX) {
  GameObject& copy = Deref(PoolSystem::instance->SpawnFromPool(tag, &UIManager::Instance->transform()));
  Transform& t = copy.transform();
  // A copy never laid out would take its anchored position as the truth on its first layout
  // and jump to the canvas centre; laid out under its new parent first, it keeps the position
  // set below as a move.
  if (RectTransform* rect = copy.GetComponent<RectTransform>()) rect->EnsureLayout();
  t.SetPosition(position);
  t.SetRotation(Quaternion::identity());
  UIParticle* effect = copy.GetComponent<UIParticle>();
  if (!effect) effect = copy.AddComponent<UIParticle>();

  // The copy switches itself off when its effect ends, so the pool finds it idle next time.
  effect->deactivateWhenStopped = true;
  // Set only where it differs: an effect's first edit gives it settings of its own.
  auto disableWhenStopped = [](ParticleSystem& p) {
    if (p.settings().stopAction != ParticleStopAction::Disable) p.EditSettings().stopAction = ParticleStopAction::Disable;
  };
  if (ParticleSystem* own = copy.GetComponent<ParticleSystem>()) disableWhenStopped(*own);
  // The children are walked in order up to the first one without an effect; the ones after it
  // keep the stop action they were authored with.
  for (Transform* child : t.children()) {
    ParticleSystem* particles = child->gameObject().GetComponent<ParticleSystem>();
    if (!particles) break;
    disableWhenStopped(*particles);
  }

  effect->scale = scaleOfVFX;
  effect->Play();
}

void VfxManager::Reflect(TypeBuilder<VfxManager>& t) { t.Method("SpawnVFXForUI", &VfxManager::SpawnVFXForUI); }

}  // namespace evac
