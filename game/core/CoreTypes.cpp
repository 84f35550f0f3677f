/*
 * Enters the core game components in the type table, each under a string name and with Behaviour
 * as its base. RegisterGameTypes calls it after the engine's types are in place.
 */
#include "engine/reflect/TypeBuilder.h"
#include "game/GameTypes.h"
#include "game/core/CanvasToCamera.h"
#include "game/core/DebugController.h"
#include "game/core/DebugMenu.h"
#include "game/core/DebugSceneManagement.h"
#include "game/core/GameManager.h"
#include "game/core/GameSounds.h"
#include "game/core/PoolSystem.h"
#include "game/core/UICameraController.h"
#include "game/core/UIManager.h"
#include "game/core/VfxManager.h"

namespace evac {

void RegisterCoreTypes() {
  // level flow and progress
  RegisterComponent<GameManager, Behaviour>("GameManager");
  RegisterComponent<UIManager, Behaviour>("UIManager");
  RegisterComponent<GameSounds, Behaviour>("GameSounds");

  // pooled copies and small UI effects
  RegisterStruct<PoolSystem::Pool>("Pool");
  // Its nested Pool is registered just above as a plain struct, since it is data and not a
  // component.
  RegisterComponent<PoolSystem, Behaviour>("PoolSystem");
  RegisterComponent<VfxManager, Behaviour>("VfxManager");
  RegisterComponent<UICameraController, Behaviour>("UICameraController");
  RegisterComponent<CanvasToCamera, Behaviour>("CanvasToCamera");

  // debug level menu
  RegisterComponent<DebugController, Behaviour>("DebugController");
  // DebugMenu reflects no fields, yet is registered like the others.
  RegisterComponent<DebugMenu, Behaviour>("DebugMenu");
  RegisterComponent<DebugSceneManagement, Behaviour>("DebugSceneManagement");
}

}  // namespace evac
