#include "game/core/GameManager.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

namespace evac {

void GameManager::Awake() {
  // A copy applies the same global settings before it goes: they are identical every time, and
  // the removal only takes effect at the end of the frame anyway.
  Time::SetVSyncCount(0);
  Time::SetTargetFrameRate(60);
  if (Instance) {
    World::Current().Destroy(&gameObject());
  } else {
    Instance = this;
    World::Current().DontDestroyOnLoad(gameObject());
  }
  Debug::SetLogEnabled(false);
}

void GameManager::Reflect(TypeBuilder<GameManager>&) {}

}  // namespace evac
