#include "engine/reflect/TypeBuilder.h"
#include "game/GameTypes.h"
#include "game/weapons/BulletController.h"
#include "game/weapons/LevelWeapon.h"
#include "game/weapons/LevelWeaponDetector.h"
#include "game/weapons/ObjectController.h"
#include "game/weapons/SwordController.h"
#include "game/weapons/WeaponController.h"

namespace evac {

void RegisterWeaponTypes() {
  // guns, their bullets and the weapon objects shown in the level
  RegisterComponent<WeaponController, Behaviour>("WeaponController");
  RegisterComponent<BulletController, Behaviour>("BulletController");
  RegisterComponent<ObjectController, Behaviour>("ObjectController");
  RegisterComponent<SwordController, Behaviour>("SwordController");

  // the level's gun and the keeper carrying it across levels
  RegisterComponent<LevelWeapon, Behaviour>("LevelWeapon");
  RegisterComponent<LevelWeaponDetector, Behaviour>("LevelWeaponDetector");
}

}  // namespace evac
