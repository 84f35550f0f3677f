#include "game/GameTypes.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/EngineTypes.h"
#include "game/core/DebugController.h"
#include "game/core/DebugMenu.h"
#include "game/core/DebugSceneManagement.h"
#include "game/core/GameManager.h"
#include "game/core/UIManager.h"
#include "game/economy/UpgradeElement.h"
#include "game/economy/UpgradeSystem.h"
#include "game/weapons/LevelWeapon.h"
#include "game/weapons/LevelWeaponDetector.h"

namespace evac {

void RegisterGameTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterEngineTypes();

  // core: level flow and progress
  RegisterComponent<GameManager, Behaviour>("GameManager");
  RegisterComponent<UIManager, Behaviour>("UIManager");

  // core: debug level menu
  RegisterComponent<DebugController, Behaviour>("DebugController");
  RegisterComponent<DebugMenu, Behaviour>("DebugMenu");
  RegisterComponent<DebugSceneManagement, Behaviour>("DebugSceneManagement");

  // economy: upgrades
  RegisterStruct<UpgradeElement>("UpgradeElement");
  RegisterComponent<UpgradeSystem, Behaviour>("UpgradeSystem");

  // weapons: the level's gun and the keeper carrying it across levels
  RegisterComponent<LevelWeapon, Behaviour>("LevelWeapon");
  RegisterComponent<LevelWeaponDetector, Behaviour>("LevelWeaponDetector");
}

}  // namespace evac
