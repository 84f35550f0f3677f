#include "game/hostages/LevelOperations.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace evac {

void LevelOperations::Awake() {
  if (Instance) {
    World::Current().Destroy(&gameObject());
    return;
  }
  Instance = this;
}

void LevelOperations::OnDestroy() {
  if (IsLive()) Instance = nullptr;
}

void LevelOperations::Reflect(TypeBuilder<LevelOperations>& t) {
  t.Field("cages", &LevelOperations::cages);
}

}  // namespace evac
