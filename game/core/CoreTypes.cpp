#include "engine/reflect/TypeBuilder.h"
#include "game/GameTypes.h"
#include "game/core/DebugController.h"
#include "game/core/DebugMenu.h"
#include "game/core/DebugSceneManagement.h"
#include "game/core/GameManager.h"
#include "game/core/UIManager.h"

namespace evac {

void RegisterCoreTypes() {
  // level flow and progress
  RegisterComponent<GameManager, Behaviour>("GameManager");
  RegisterComponent<UIManager, Behaviour>("UIManager");

  // debug level menu
  RegisterComponent<DebugController, Behaviour>("DebugController");
  RegisterComponent<DebugMenu, Behaviour>("DebugMenu");
  RegisterComponent<DebugSceneManagement, Behaviour>("DebugSceneManagement");
}

}  // namespace evac
