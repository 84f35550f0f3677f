/*
 * Registers the engine's types before the game's, because game components name engine types such
 * as Behaviour as their base.
 */
#include "game/GameTypes.h"

#include "engine/scene/EngineTypes.h"

namespace evac {

void RegisterGameTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterEngineTypes();
  RegisterCoreTypes();
  RegisterPlayerTypes();
  RegisterEnemyTypes();
  RegisterWeaponTypes();
  RegisterEconomyTypes();
  RegisterHostageTypes();
  RegisterTutorialTypes();
  RegisterRewardsTypes();
}

}  // namespace evac
