#include "game/weapons/LevelWeapon.h"

#include "engine/reflect/TypeBuilder.h"

namespace evac {

void LevelWeapon::Reflect(TypeBuilder<LevelWeapon>& t) {
  t.Field("isUIEnabled", &LevelWeapon::isUIEnabled);
  t.Field("upgradeValues", &LevelWeapon::upgradeValues);
}

}  // namespace evac
