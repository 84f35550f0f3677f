#include "game/GameTypes.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/EngineTypes.h"
#include "game/core/GameManager.h"
#include "game/core/UIManager.h"

namespace evac {

void RegisterGameTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterEngineTypes();

  // core: level flow and progress
  RegisterComponent<GameManager, Behaviour>("GameManager");
  RegisterComponent<UIManager, Behaviour>("UIManager");
}

}  // namespace evac
