#include "engine/reflect/TypeBuilder.h"
#include "game/GameTypes.h"
#include "game/weapons/LevelWeapon.h"
#include "game/weapons/LevelWeaponDetector.h"

namespace evac {

void RegisterWeaponTypes() {
  // the level's gun and the keeper carrying it across levels
  RegisterComponent<LevelWeapon, Behaviour>("LevelWeapon");
  RegisterComponent<LevelWeaponDetector, Behaviour>("LevelWeaponDetector");
}

}  // namespace evac
