/*
 * Gathers the phases found through this object's hierarchy into levelPhases on Awake and publishes
 * the first instance through Instance, which OnDestroy empties only if it still refers to this
 * object.
 */
#include "game/enemies/PhaseSystem.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/enemies/Phase.h"

namespace evac {

void PhaseSystem::Awake() {
  if (!Instance) Instance = this;
  else World::Current().Destroy(&gameObject());
  levelPhases.clear();
  for (Phase* phase : GetComponentsInChildren<Phase>()) levelPhases.push_back(phase);
}

void PhaseSystem::OnDestroy() {
  if (Instance.Get() == this) Instance = nullptr;
}

void PhaseSystem::Reflect(TypeBuilder<PhaseSystem>& t) {
  t.Field("levelPhases", &PhaseSystem::levelPhases).State();
}

}  // namespace evac
